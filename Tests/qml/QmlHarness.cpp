/*
 * Builds home screens for the QML tests, each controller on a TestApp of its own, and lets a test
 * drive and inspect them from script. An engine goes through install first, which makes the
 * harness and the image providers known to QML. newHome then makes an app and a controller as a
 * pair, and the object it returns is the handle by which later calls find that app again.
 * Thumbnails are not kept apart: they go into one store shared by the screens.
 */
#include "Bases/AssetImageProvider.h"
#include "Bases/ShadowImageProvider.h"
#include "QmlHarness.h"

#include "Services/Image/ThumbnailStore.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/TestApp.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/GenerateResultView.h"
#include "Views/Home/HomeViewController.h"
#include "Views/Home/PhotoThumbnailProvider.h"

#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {
ThumbnailStore g_thumbnails; // one provider per engine; every test app's thumbnails land here
}

QmlHarness::QmlHarness(QObject *parent)
    : QObject(parent)
{
}

QmlHarness::~QmlHarness()
{
    // Controllers go first because each was built on a reference to its app's services, which have
    // to outlive it.
    m_homes.clear();
    m_apps.clear();
}

void QmlHarness::install(QQmlEngine *engine)
{
    engine->rootContext()->setContextProperty(QStringLiteral("harness"), this);
    // The engine takes over the providers and deletes them. The harness, a mere context property,
    // stays with its caller.
    engine->addImageProvider(QStringLiteral("photos"), new PhotoThumbnailProvider(g_thumbnails));
    engine->addImageProvider(QStringLiteral("shadow"), new ShadowImageProvider);
    engine->addImageProvider(QStringLiteral("assets"), new AssetImageProvider);
}

TestApp *QmlHarness::appOf(QObject *home) const
{
    // newHome appends one entry to each vector and nothing removes single entries, so equal
    // indexes belong together. Null or a foreign object ends in nullptr, which the callers check.
    for (size_t i = 0; i < m_homes.size(); ++i)
        if (m_homes[i].get() == home)
            return m_apps[i].get();
    return nullptr;
}

QObject *QmlHarness::newHome(const QVariantMap &options)
{
    auto app = std::make_unique<TestApp>();
    const QStringList screen = options.value(QStringLiteral("screen"), QStringLiteral("393x852")).toString().split('x');
    app->platform.setScreenSize(QSizeF(screen.value(0).toDouble(), screen.value(1).toDouble()));
    RemoteConfigManager &config = app->services->remoteConfig();
    config.limitConfigPublisher().accept(
        LimitConfigModel{280, options.value(QStringLiteral("limit"), 5).toLongLong(), 400, 400});
    config.writingOptionPublisher().accept(
        {{QStringLiteral("length_option"), QStringLiteral("Length"),
          {{QStringLiteral("length_short"), QStringLiteral("Short"), QStringLiteral("1-2 sentences"), QString()},
           {QStringLiteral("length_long"), QStringLiteral("Long"), QStringLiteral("a paragraph"), QString()}}}});
    if (options.value(QStringLiteral("rating")).toBool()) { // the card after the first success
        config.ratingConfigPublisher().accept(RatingPopupModel{{false}, {true, 0}});
        app->store().ratingConfig.set(RatingModel{true, false, 0});
    }
    config.countryListPublisher().accept(
        {{QStringLiteral("us"), QStringLiteral("United States"), QStringLiteral("English"), QStringLiteral("🇺🇸")}});
    // The picture is drawn once, in the first app's directory, and later homes reuse its path.
    // m_apps holds that app until the harness is destroyed.
    if (m_photoPath.isEmpty()) {
        m_photoPath = app->dir.filePath(QStringLiteral("photo.png"));
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(QColor(230, 150, 60));
        image.save(m_photoPath);
    }
    auto home = std::make_unique<HomeViewController>(*app->services);
    home->loadViewIfNeeded(nullptr, {});
    // The strip's thumbnails must reach this engine's provider.
    connect(&home->addPhotoView(), &QAbstractItemModel::modelReset, home.get(), [view = &home->addPhotoView()] {
        // Each reset inserts the whole list again, under the photo id without braces.
        for (const PhotoModel &photo : view->photos())
            g_thumbnails.insert(photo.id.toString(QUuid::WithoutBraces), photo.thumbnail);
    });
    QObject *result = home.get();
    // An object without a parent that an invokable method returns would otherwise pass to the QML
    // engine, whose garbage collector could delete it while m_homes still holds it.
    QQmlEngine::setObjectOwnership(result, QQmlEngine::CppOwnership); // the harness deletes it
    m_apps.push_back(std::move(app));
    m_homes.push_back(std::move(home));
    return result;
}

void QmlHarness::addPhoto(QObject *home)
{
    auto *controller = qobject_cast<HomeViewController *>(home);
    TestApp *app = appOf(home);
    if (!controller || !app)
        return;
    // The count doubles as the index past the last photo and as the mark to wait for: with 2
    // photos, item 2 is selected and the wait ends at 3. After 3 s the method returns even if no
    // photo arrived.
    const int before = controller->addPhotoView().photoCount();
    app->platform.photoAnswers.push_back(QStringList{m_photoPath});
    controller->addPhotoView().itemSelected(before);
    (void)QTest::qWaitFor([&] { return controller->addPhotoView().photoCount() > before; }, 3000);
}

void QmlHarness::showCaptions(QObject *home, const QStringList &captions)
{
    auto *controller = qobject_cast<HomeViewController *>(home);
    if (!controller)
        return;
    ResponseData data;
    for (const QString &text : captions)
        data.data.append(DescriptionItem{text});
    controller->handleGenerationResult(data);
}

QString QmlHarness::clipboard(QObject *home) const
{
    TestApp *app = appOf(home);
    return app ? app->platform.clipboardText() : QString();
}

bool QmlHarness::storedEmoji(QObject *home) const
{
    TestApp *app = appOf(home);
    return app && app->store().captionOption.get().isEmoji;
}

void QmlHarness::advanceClock(QObject *home, int ms)
{
    if (TestApp *app = appOf(home))
        app->scheduler.advance(ms);
}

int QmlHarness::startWatchServer()
{
    // A second call starts over with a new listener and a count of 0. The system picks the port,
    // so a returned 0 means that listening failed.
    m_watchedConnections = 0;
    m_watchServer = std::make_unique<QTcpServer>();
    if (!m_watchServer->listen(QHostAddress::LocalHost))
        return 0;
    connect(m_watchServer.get(), &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_watchServer->nextPendingConnection()) {
            ++m_watchedConnections;
            socket->deleteLater();
        }
    });
    return m_watchServer->serverPort();
}
