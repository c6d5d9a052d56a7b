/*
 * Serves the app's system requests with Qt calls, an external query program and signals that the
 * QML side acts on. Two threads of state run through it. A photo pick is a single stored
 * completion, set by pickPhotos and taken out again by whichever of finish, cancel or browse ends
 * it. Presence is worked out from the application state and the windows gathered after
 * attachToEngine, and it decides both the background signals and whether the screen saver is held
 * off. Several completions are posted through a zero timer, so callers get them from the event
 * loop and not inside their own call.
 */
#include "Platform/DesktopPlatform.h"

#include "Platform/DBus/ScreenSaverInhibitor.h"
#include "Platform/DesktopIntegration.h"
#include "Platform/Library/LibraryThumbnailProvider.h"
#include "Platform/Library/PhotoLibraryModel.h"
#include "Platform/Library/ThumbnailRequests.h"
#include "Platform/PhoneColumn.h"
#include "Platform/QmlComponentCheck.h"
#include "Platform/Widgets/PhotoFileDialog.h"
#include "Services/Support/Console.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QIcon>
#include <QPainter>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QTimer>
#include <QUrlQuery>
#include <QWindow>

#ifdef __linux__
#include <malloc.h>
#endif

namespace {
QString picturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

// A pasted bitmap as a JPEG of its own, on white where it was transparent.
std::shared_ptr<QTemporaryFile> writePastedImage(const QImage &image)
{
    // A clipboard value that does not convert to a QImage arrives here as a null image and ends as
    // "nothing pasted".
    if (image.isNull())
        return nullptr;
    // The X's are replaced by a unique part while the .jpg ending stays. QTemporaryFile deletes
    // the file with the object, so each early return below also cleans up the disk.
    auto file = std::make_shared<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("quillora-paste-XXXXXX.jpg")));
    if (!file->open())
        return nullptr;
    // JPEG has no alpha channel, so the picture is painted over an opaque canvas instead of
    // leaving the encoder to choose what transparent pixels become.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The inner scope ends the painter before the writer reads the canvas; an image should not
        // be read while it is still being painted on.
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QImageWriter writer(file.get(), "jpeg");
    writer.setQuality(95);
    // Flushing is part of the success test: the file is later opened by name, so bytes still in
    // the buffer would be missing for that reader.
    if (!writer.write(flat) || !file->flush())
        return nullptr;
    file->close(); // the name stays taken until the last owner goes
    return file;
}
} // namespace

// The thumbnail request list is shared by the library model here and the image provider made in
// attachToEngine. It is declared before m_photoLibrary in the class, and must stay so, because
// members are initialised in declaration order and the model is given the pointer.
DesktopPlatform::DesktopPlatform(QSizeF screenSize, QObject *parent)
    : Platform(parent)
    , m_screenSize(screenSize)
    , m_thumbnailRequests(std::make_shared<ThumbnailRequests>())
    , m_photoLibrary(new PhotoLibraryModel(picturesFolder(), m_thumbnailRequests, this))
    , m_screenSaver(new ScreenSaverInhibitor(this))
{
    // The desktop's application states mapped onto the phone's notifications:
    // losing focus is "resign active"; being hidden, suspended or having every
    // window minimised is "background".
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Hidden and suspended emit nothing here; updatePresence below reads the same state and
        // announces those as background.
        if (state == Qt::ApplicationActive)
            Q_EMIT didBecomeActive();
        else if (state == Qt::ApplicationInactive)
            Q_EMIT willResignActive();
        updatePresence();
    });
}

DesktopPlatform::~DesktopPlatform() = default;

QSizeF DesktopPlatform::screenSize() const
{
    // Entries turn null when their window is destroyed, so the first one still alive answers,
    // shown or not.
    for (const QPointer<QWindow> &window : m_windows)
        if (window)
            return PhoneColumn::size(window->size());
    return m_screenSize;
}

QObject *DesktopPlatform::photoLibraryObject() const
{
    return m_photoLibrary;
}

QUrl DesktopPlatform::browseFolder() const
{
    const QString pictures = picturesFolder();
    // writableLocation names a folder without promising that it exists, hence the check for a
    // directory.
    return QUrl::fromLocalFile(QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
}

// Call this before the engine loads its root objects: windows are only learned of through
// objectCreated, and one created earlier would not count towards screenSize or presence.
void DesktopPlatform::attachToEngine(QQmlEngine &engine)
{
    // The engine takes ownership of the provider, which keeps its own share of the request list.
    engine.addImageProvider(QStringLiteral("library"), new LibraryThumbnailProvider(SharedThumbnails(), m_thumbnailRequests));
    // The thumbnails the library once kept in a cache of its own are in the
    // desktop's shared one now.
    const QString ownCache =
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("library-thumbnails"));
    // Removing a large folder can take a while, so it runs on a pool thread. The task holds a copy
    // of the path and nothing of this object, so it may outlast it.
    if (QFileInfo::exists(ownCache))
        QThreadPool::globalInstance()->start([ownCache] { QDir(ownCache).removeRecursively(); });

    for (const QmlComponentCheck::Requirement &requirement : QmlComponentCheck::laterComponents()) {
        const QmlComponentCheck::Outcome outcome = QmlComponentCheck::check(engine, requirement);
        // A missing component is only reported; start-up goes on without it.
        if (!outcome.available)
            Console::line(QmlComponentCheck::consoleLine(requirement, outcome));
    }
    if (!PhotoFileDialog::isAvailable())
        Console::line(QStringLiteral("Quillora: browsing files is off: the file dialog needs a widget application"));

    // The app's windows are the engine's root objects.
    if (auto *app = qobject_cast<QQmlApplicationEngine *>(&engine)) {
        connect(app, &QQmlApplicationEngine::objectCreated, this, [this](QObject *object) {
            // The signal carries a null object when loading fails, which the cast turns away along
            // with roots that are not windows.
            if (auto *window = qobject_cast<QWindow *>(object))
                watchWindow(window);
        });
    }
}

void DesktopPlatform::watchWindow(QWindow *window)
{
    m_windows.append(window);
    // Hiding and minimising are reported by different signals, so both lead to the same
    // recalculation, which reads the current state and ignores the signals' arguments.
    connect(window, &QWindow::visibilityChanged, this, &DesktopPlatform::updatePresence);
    connect(window, &QWindow::windowStateChanged, this, &DesktopPlatform::updatePresence);
}

// Recomputes the background flag from scratch, so it can be called at any time and in any order.
// With one window created but not shown, nothing is watched and the app counts as in front. Once
// shown and then minimised, that window is watched but not on screen, and the flag turns true.
// Restoring it turns the flag back without a signal here, as didBecomeActive comes from the
// application state handler.
void DesktopPlatform::updatePresence()
{
    const Qt::ApplicationState state = QGuiApplication::applicationState();
    bool anyOnScreen = false;
    bool anyWatched = false;
    for (const QPointer<QWindow> &window : std::as_const(m_windows)) {
        if (!window)
            continue;
        // A window not yet shown is one the app is still setting up: showing
        // it (its state changes first, then its visibility) is no trip
        // through the background.
        if (window->isVisible() && !m_shownWindows.contains(window))
            m_shownWindows.append(window);
        if (!m_shownWindows.contains(window))
            continue;
        anyWatched = true;
        // A minimised window still counts as visible to Qt, so the state flag has to be tested as
        // well.
        if (window->isVisible() && !(window->windowStates() & Qt::WindowMinimized))
            anyOnScreen = true;
    }
    const bool background = state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended
                            || (anyWatched && !anyOnScreen);
    // Only a change of the flag emits, so repeated window signals for one minimise do not announce
    // the background again.
    if (background != m_background) {
        // Stored before the signals go out, so a slot that asks isInBackground already gets the
        // new answer.
        m_background = background;
        if (background) {
            Q_EMIT willResignActive();
            Q_EMIT didEnterBackground();
        }
    }
    // Comes after the signals and on every call, so a slot that changed the idle timer wish is
    // taken into account.
    m_screenSaver->setInhibited(m_idleTimerDisabled && !m_background);
}

void DesktopPlatform::setIdleTimerDisabled(bool disabled)
{
    // The wish is kept even in the background, where it has no effect yet; updatePresence applies
    // it when a window returns.
    m_idleTimerDisabled = disabled;
    m_screenSaver->setInhibited(m_idleTimerDisabled && !m_background);
}

void DesktopPlatform::releaseFreedMemory()
{
#ifdef __GLIBC__
    // glibc returns only the top of each heap by itself; this also gives back
    // the free pages inside them, in every thread's arena (the render thread's
    // textures live in its own).
    malloc_trim(0);
#endif
}

void DesktopPlatform::bringToFront()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // Hidden windows are left alone, so asking for the front does not reveal something the app
        // has put away.
        if (!window->isVisible())
            continue;
        // Raising alone would leave a minimised window minimised.
        if (window->windowState() & Qt::WindowMinimized)
            window->showNormal();
        window->raise();
        window->requestActivate();
    }
}

void DesktopPlatform::presentAlert(const Alert &alert)
{
    Q_EMIT alertRequested(alert.title, alert.message, alert.buttonTitle,
                          alert.buttonStyle == Alert::ButtonStyle::Cancel);
}

void DesktopPlatform::requestTrackingAuthorization(std::function<void(TrackingStatus)> completion)
{
    // A desktop has no tracking-consent service: the answer is always "not determined".
    QTimer::singleShot(0, this, [completion] { completion(TrackingStatus::NotDetermined); });
}

void DesktopPlatform::setClipboardText(const QString &text)
{
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QString DesktopPlatform::clipboardText() const
{
    auto *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

QList<ReceivedFile> DesktopPlatform::pastedPhotos()
{
    auto *clipboard = QGuiApplication::clipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime)
        return {};
    QList<ReceivedFile> files;
    // File URLs win over a bitmap. If there are URLs but none names a local file, as with a copied
    // web link, the result is an empty list and the bitmap is not tried.
    if (mime->hasUrls()) {
        for (const QUrl &url : mime->urls()) {
            if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
                files.append(ReceivedFile{url.toLocalFile(), nullptr});
        }
        return files; // copied files: whatever else came along is their icon or name
    }
    if (mime->hasImage()) {
        // The entry carries the temporary file's owner beside its path, so the file exists for as
        // long as someone keeps the entry. Files copied by URL belong to the user and get no
        // owner.
        if (auto file = writePastedImage(qvariant_cast<QImage>(mime->imageData())))
            files.append(ReceivedFile{file->fileName(), file});
    }
    return files;
}

void DesktopPlatform::openUrl(const QUrl &url, Completion completion)
{
    const bool opened = url.isValid() && QDesktopServices::openUrl(url);
    // With this object as the timer's context, the callback is dropped if the platform is
    // destroyed first.
    QTimer::singleShot(0, this, [completion, opened] {
        if (completion)
            completion(opened);
    });
}

void DesktopPlatform::requestReview()
{
    // Desktop stores have no in-app review dialog; the request is the app's part and ends here.
}

void DesktopPlatform::pickPhotos(int maxCount, PhotosCompletion completion)
{
    if (m_photoCompletion) { // one picker at a time: a second request ends as a cancel
        QTimer::singleShot(0, this, [completion] { completion({}); });
        return;
    }
    // Stored before the signal, since a directly connected host may answer while the signal is
    // still being emitted.
    m_photoCompletion = std::move(completion);
    Q_EMIT photoPickerRequested(maxCount);
}

void DesktopPlatform::finishPhotoPick(const QList<QUrl> &fileUrls)
{
    // Taking the completion out before calling it frees the slot, so the callback may start
    // another pick, and a second close of the same sheet finds nothing to answer.
    auto completion = std::exchange(m_photoCompletion, {});
    if (!completion)
        return;
    QStringList paths;
    for (const QUrl &url : fileUrls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    // URLs that are not local files were dropped, so the list can be empty, which the receiver
    // cannot tell from a cancel.
    completion(paths);
}

void DesktopPlatform::cancelPhotoPick()
{
    if (auto completion = std::exchange(m_photoCompletion, {}))
        completion({});
}

bool DesktopPlatform::fileDialogAvailable() const
{
    return PhotoFileDialog::isAvailable();
}

void DesktopPlatform::browsePhotos()
{
    // Without a pending pick there is nobody to hand the chosen files to.
    if (!m_photoCompletion)
        return;
    if (!PhotoFileDialog::isAvailable()) {
        // The pick is ended before the alert, so it does not stay pending and turn later requests
        // away.
        cancelPhotoPick();
        presentAlert(Alert{tr("Browsing files is off"),
                           tr("This build of Quillora cannot show the file dialog."), tr("OK")});
        return;
    }
    QWindow *parent = nullptr;
    // There is no break, so the last visible window in the list becomes the parent; with none
    // visible the dialog gets a null parent.
    for (const QPointer<QWindow> &window : std::as_const(m_windows)) {
        if (window && window->isVisible())
            parent = window;
    }
    // The dialog answers later, possibly after this object is gone; the guarded pointer then turns
    // the answer into nothing.
    QPointer<DesktopPlatform> self(this);
    PhotoFileDialog::open(parent, browseFolder(), [self](const QList<QUrl> &urls) {
        if (self)
            self->finishPhotoPick(urls);
    });
}

void DesktopPlatform::presentStoreProduct(const QString &productId, ErrorCompletion completion)
{
    // The desktop's store is its software centre, reached through AppStream links.
    const QUrl link(QStringLiteral("appstream://") + productId);
    openUrl(link, [completion, link](bool opened) {
        if (!completion)
            return;
        if (opened)
            completion(std::nullopt);
        else
            completion(tr("No software centre can open %1").arg(link.toString()));
    });
}

void DesktopPlatform::presentShareSheet(const QString &text)
{
    Q_EMIT shareSheetRequested(text);
}

bool DesktopPlatform::canSendMail()
{
    // The desktop's answer to "is there a mail program": a handler for mailto: links.
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/mailto")});
    // This blocks the calling thread, for up to three seconds plus one more after the kill. A
    // program that cannot be started also lands here and counts as no mail.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    // A zero exit code is not enough: blank output means no default handler was named.
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

void DesktopPlatform::openInAppBrowser(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        openUrl(url, {});
        return;
    }
    if (scheme != QLatin1String("qrc"))
        return; // an in-app browser takes web pages only
    // A resource URL becomes a resource file path by putting a colon before its path:
    // qrc:/docs/terms.md is opened as :/docs/terms.md.
    QFile page(QLatin1Char(':') + url.path());
    if (!page.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(page.readAll());
    // The first line serves as the title without its heading marks, so "# Terms" gives "Terms";
    // the text passed on still contains that line.
    const QString title = text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('#')).trimmed();
    Q_EMIT pageRequested(title, text);
}

bool DesktopPlatform::supportsAlternateIcons()
{
    return DesktopIntegration::canWriteEntry();
}

void DesktopPlatform::setAlternateIconName(const QString &name, ErrorCompletion completion)
{
    const std::optional<QString> error =
        DesktopIntegration::applyAlternateIcon(QCoreApplication::applicationFilePath(), name);
    // The running window changes its icon only when the desktop entry was updated, so the two do
    // not disagree after an error.
    if (!error)
        QGuiApplication::setWindowIcon(QIcon(DesktopIntegration::iconResource(name)));
    QTimer::singleShot(0, this, [completion, error] {
        if (completion)
            completion(error);
    });
}

void DesktopPlatform::openMailWithBody(const QString &text)
{
    QUrl mail(QStringLiteral("mailto:"));
    QUrlQuery query;
    // The text is encoded before it enters the query, so its own separators cannot split it: "a &
    // b" becomes a%20%26%20b and stays one body. Strict mode then takes the encoded query as it
    // is.
    query.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(text)));
    mail.setQuery(query.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    openUrl(mail, {});
}
