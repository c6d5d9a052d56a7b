#include "App/AppDelegate.h"
#include "Bases/NavigationController.h"
#include "Bases/Reactive/Scheduler.h"
#include "Image/ImageFixtures.h"
#include "Platform/DesktopPlatform.h"
#include "Platform/PhoneColumn.h"
#include "Services/AppServices.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/DesktopRun.h"
#include "Support/LayoutAudit.h"
#include "Support/TextAudit.h"
#include "Support/LocalChatServer.h"
#include "Support/ScreenItems.h"
#include "Support/SntpResponder.h"
#include "Views/History/HistoryViewController.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/GenerateResultView.h"
#include "Views/Home/HomeViewController.h"
#include "Views/Logo/LogoViewController.h"
#include "Views/Service/CaptionServiceViewController.h"
#include "Views/Setting/SettingViewController.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// The real window at the sizes people give it: the phone's, the widest
// phone's, a 768-pixel laptop's share, the minimum, half a 1080p screen and a
// maximised one (and again at scale factors 2, 1.5 and 1.25 and on a screen
// of 192 dpi: the same test, run by ctest with QT_SCALE_FACTOR or Xft.dpi
// set). At each size the home screen, each sheet, settings and its screens,
// the history and the results: every control a user can act on is in sight
// or scrolls into it and is covered by no other, the screens keep to a column
// no wider than the widest phone, and a user adds a photo, generates and
// copies a caption. With QUILLORA_SCREENSHOT_DIR set, the screens are saved
// per size.
class TestWindowSizes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    LocalChatServer m_chat;
    SntpResponder m_sntp;
    std::unique_ptr<DesktopPlatform> m_platform;
    MainScheduler m_scheduler;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<AppDelegate> m_delegate;
    QSize m_size{393, 852};

    [[nodiscard]] QQuickWindow *window() const { return m_delegate->window(); }
    [[nodiscard]] NavigationController *navigation() const { return m_delegate->navigation(); }
    [[nodiscard]] BaseViewController *top() const { return navigation()->topViewController(); }
    HomeViewController *home() const { return qobject_cast<HomeViewController *>(top()); }
    QQuickItem *item(const QString &name) const { return ScreenItems::find(window()->contentItem(), name); }
    [[nodiscard]] QString pictures() const { return m_dir.filePath(QStringLiteral("home/Pictures")); }

    [[nodiscard]] qreal columnWidth() const { return std::min<qreal>(m_size.width(), PhoneColumn::MaxWidth); }
    [[nodiscard]] QRectF columnArea() const
    {
        return QRectF((m_size.width() - columnWidth()) / 2, 0, columnWidth(), m_size.height());
    }

    void shoot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(500); // transitions and the blur settle
        QDir().mkpath(dir);
        const QString scale = window()->devicePixelRatio() > 1 ? QStringLiteral("@%1x").arg(window()->devicePixelRatio()) : QString();
        QVERIFY(window()->grabWindow().save(
            QDir(dir).filePath(QStringLiteral("%1-%2x%3%4.png").arg(name).arg(m_size.width()).arg(m_size.height()).arg(scale))));
    }

    void settle()
    {
        QQuickItem *stack = item(QStringLiteral("navigationHost"));
        QVERIFY(stack);
        QTRY_VERIFY(!stack->property("busy").toBool());
        QTest::qWait(50); // the last frame of the transition is out
    }

    // Scrolls what the item is on until it is in sight, then taps it.
    void tap(QQuickItem *target)
    {
        QVERIFY(target);
        LayoutAudit::bringIntoSight(target);
        QTest::qWait(50);
        ScreenItems::tap(window(), target);
    }
    void tap(const QString &name)
    {
        QQuickItem *target = nullptr;
        QTRY_VERIFY2((target = item(name)) != nullptr, qPrintable(name));
        tap(target);
    }

    // Every control of what `root` draws is reachable and clear of the others.
    // `texts` is where the pseudo-locale's texts are read: a view over the
    // screen (the results over the blurred home) leaves out what it covers.
    void audit(QQuickItem *root, const QString &scene, QQuickItem *texts = nullptr)
    {
        QVERIFY2(root, qPrintable(scene));
        // Lists make their delegates a few at a time: one being made sits
        // at the list's top until it is done. Audit what is finished.
        QQmlIncubationController *incubation = qmlEngine(root) ? qmlEngine(root)->incubationController() : nullptr;
        QTRY_VERIFY(!incubation || incubation->incubatingObjectCount() == 0);
        QVERIFY(QQuickTest::qWaitForPolish(window()));
        const LayoutAudit::Report report = LayoutAudit::audit(window(), root, columnArea());
        QVERIFY2(report.checked.size() >= 2, qPrintable(scene + QStringLiteral(": hardly a control found: ") + report.checked.join(", ")));
        QVERIFY2(report.problems.isEmpty(), qPrintable(QStringLiteral("%1 at %2x%3:\n  %4").arg(scene).arg(m_size.width()).arg(m_size.height()).arg(report.problems.join("\n  "))));
        // In the pseudo-locale every text of the app's own is longer than
        // English and accented: none may be cut off or run into another.
        // So may no Arabic one, laid out from the right.
        const bool pseudo = qEnvironmentVariable("LANGUAGE") == QLatin1String("en_XA");
        if (pseudo || rightToLeft()) {
            const TextAudit::Report shown = TextAudit::audit(window(), texts ? texts : root, pseudo ? &TextAudit::isPseudo : &isArabic);
            QVERIFY2(shown.checked >= 1, qPrintable(scene + QStringLiteral(": no text of the app's language shown")));
            QVERIFY2(shown.problems.isEmpty(), qPrintable(QStringLiteral("%1 at %2x%3:\n  %4").arg(scene).arg(m_size.width()).arg(m_size.height()).arg(shown.problems.join("\n  "))));
        }
    }

    [[nodiscard]] static bool rightToLeft() { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }
    static bool isArabic(const QString &text)
    {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
    }

    // An item by path: "emojiRow/switchOption" is the first visible
    // switchOption inside the first visible emojiRow. A step ending in '*'
    // names the first item of a list or grid: the one of index 0 whose name
    // starts so.
    QQuickItem *at(const QString &path) const
    {
        QQuickItem *node = window()->contentItem();
        for (const QString &step : path.split(QLatin1Char('/'))) {
            if (!step.endsWith(QLatin1Char('*'))) {
                node = node ? ScreenItems::find(node, step) : nullptr;
                continue;
            }
            const QString prefix = step.chopped(1);
            QQuickItem *found = nullptr;
            std::function<void(QQuickItem *)> visit = [&](QQuickItem *i) {
                if (found || !i->isVisible())
                    return;
                if (i->objectName().startsWith(prefix) && i->property("index").toInt() == 0) {
                    found = i;
                    return;
                }
                for (QQuickItem *child : i->childItems())
                    visit(child);
            };
            if (node)
                visit(node);
            node = found;
        }
        return node;
    }
    [[nodiscard]] QRectF frame(const QQuickItem *i) const { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); }

    // The screen on top fills the column: at most the widest phone, centred.
    void checkColumn(const QString &scene)
    {
        QQuickItem *view = top()->view();
        const QRectF r = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
        QVERIFY2(qAbs(r.width() - columnWidth()) < 0.5 && qAbs(r.x() - columnArea().x()) < 0.5 && qAbs(r.height() - m_size.height()) < 0.5,
                 qPrintable(QStringLiteral("%1: screen at %2,%3 %4x%5").arg(scene).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
    }

    // The open sheet: its surface, as wide as the column and under it.
    QQuickItem *openSheet(const char *objectName)
    {
        QObject *sheet = nullptr;
        if (!QTest::qWaitFor([&] {
                sheet = window()->findChild<QObject *>(QLatin1String(objectName));
                return sheet && sheet->property("opened").toBool();
            }, 5000))
            return nullptr;
        auto *content = sheet->property("contentItem").value<QQuickItem *>();
        QQuickItem *surface = content ? content->parentItem() : nullptr;
        if (!surface)
            return nullptr;
        const QRectF r = surface->mapRectToScene(QRectF(0, 0, surface->width(), surface->height()));
        if (qAbs(r.width() - columnWidth()) > 0.5 || qAbs(r.x() - columnArea().x()) > 0.5 || r.bottom() > m_size.height() + 0.5
            || r.top() < 0) {
            qWarning("%s at %g,%g %gx%g", objectName, r.x(), r.y(), r.width(), r.height());
            return nullptr;
        }
        return surface;
    }

    void closeSheet(const char *objectName)
    {
        QTest::keyClick(window(), Qt::Key_Escape);
        QObject *sheet = window()->findChild<QObject *>(QLatin1String(objectName));
        QTRY_VERIFY(sheet && !sheet->property("visible").toBool());
        QTRY_VERIFY(navigation()->presentedViewController() == nullptr);
    }

    void resizeTo(QSize size)
    {
        m_size = size;
        window()->resize(size);
        QTRY_COMPARE(window()->size(), size);
        QTRY_COMPARE(window()->contentItem()->size(), QSizeF(size));
        QTest::qWait(200);
    }

    void back()
    {
        settle();
        tap(QStringLiteral("backButton"));
        settle();
    }

    QQuickItem *onShownPage(const QString &name) const
    {
        QQuickItem *list = item(QStringLiteral("resultCollectionView"));
        if (!list)
            return nullptr;
        for (QQuickItem *candidate : ScreenItems::findAll(list, name)) {
            const QPointF p = candidate->mapToItem(list, QPointF(0, 0));
            if (candidate->isVisible() && p.x() >= -0.5 && p.x() < list->width() - 1)
                return candidate;
        }
        return nullptr;
    }

    void writePicture(const QString &name, QColor colour, int ageSeconds)
    {
        QDir().mkpath(pictures());
        QImage image(900, 600, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = QDir(pictures()).filePath(name);
        QVERIFY(image.save(path, "JPG", 90));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_chat.start());
        QVERIFY(m_sntp.listen());
        for (int i = 0; i < 60; ++i)
            m_sntp.queue(ScriptedReply{QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC)});

        const QString config = m_dir.filePath(QStringLiteral("config.json"));
        QVERIFY(DesktopRun::writeConfig(
            config, {{QStringLiteral("api_endpoint"), m_chat.url().toString()},
                     {QStringLiteral("rating_config"), QStringLiteral(R"({"home":{"enable":false},"call_api":{"enable":false,"count":100}})")},
                     {QStringLiteral("usage_configs"), QStringLiteral(R"({"daily_limit":100})")}}));

        const QString homeDir = m_dir.filePath(QStringLiteral("home"));
        qputenv("HOME", homeDir.toUtf8());
        qputenv("XDG_CONFIG_HOME", (homeDir + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_CACHE_HOME", (homeDir + QStringLiteral("/.cache")).toUtf8());
        qputenv("XDG_DATA_HOME", (homeDir + QStringLiteral("/.local/share")).toUtf8());
        QDir().mkpath(homeDir + QStringLiteral("/.config"));
        QFile dirs(homeDir + QStringLiteral("/.config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
        dirs.close();
        writePicture(QStringLiteral("harbour.jpg"), QColor(54, 158, 255), 10);
        writePicture(QStringLiteral("dunes.jpg"), QColor(255, 190, 95), 20);

        m_platform = std::make_unique<DesktopPlatform>(QSizeF(m_size));
        m_services = std::make_unique<AppServices>(
            DesktopRun::dependencies(m_dir.path(), m_platform.get(), &m_scheduler, config, m_sntp.port()));
        m_services->userDefault().isFirstLaunch.set(false);
        m_delegate = std::make_unique<AppDelegate>(*m_services, AppDelegate::Options{true, 0, m_size});
        QVERIFY(m_delegate->didFinishLaunching());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY_WITH_TIMEOUT(home() != nullptr, 10000);
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        settle();
    }

    // Each test starts on the home screen, whatever the last one left.
    void init()
    {
        if (navigation()->presentedViewController())
            QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(navigation()->presentedViewController() == nullptr);
        while (navigation()->viewControllers().size() > 1 && !home())
            navigation()->popViewController(false);
        QTRY_VERIFY(home());
        if (home()->resultsVisible())
            home()->closeResultsTapped();
        settle();
    }

    void cleanupTestCase()
    {
        m_delegate.reset();
        m_services.reset();
        m_platform.reset();
    }

    // At the phone's size the screens are where the design puts them, in
    // points, whatever the scale factor.
    void thePhoneSizeIsTheDesign()
    {
        resizeTo(QSize(393, 852));
        QVERIFY(home());
        const bool tall = m_services->isTallScreen();
        QVERIFY(tall);
        struct Expected { const char *name; QRectF frame; };
        const qreal options = 60 + 20 + 116 + 25 + 31 + 80 + 25;
        // The button keeps the design's 240 points unless a language's title
        // needs more (centred, within the column's margins).
        QQuickItem *generate = item(QStringLiteral("generateButton"));
        QVERIFY(generate);
        const qreal generateWidth = qMin(353.0, qMax(240.0, generate->property("naturalWidth").toReal() + 32));
        if (qEnvironmentVariable("LANGUAGE").isEmpty() || qEnvironmentVariable("LANGUAGE") == QLatin1String("en"))
            QCOMPARE(generateWidth, 240.0);
        const Expected expected[] = {
            {"hearderView", {0, 0, 393, 60}},
            {"addPhotoView", {0, 80, 393, 116}},
            {"bgTextView", {20, 60 + 20 + 116 + 25 + 31, 353, 80}},
            {"emojiRow", {20, options + 31, 353, 44}},
            {"languageRow", {20, options + 281, 353, 44}},
            {"generateButton", {(393 - generateWidth) / 2.0, 852 - 17 - 60, generateWidth, 60}},
        };
        for (const Expected &e : expected) {
            QQuickItem *found = item(QLatin1String(e.name));
            QVERIFY2(found, e.name);
            const QRectF r = found->mapRectToScene(QRectF(0, 0, found->width(), found->height()));
            // Within the half point a centred item is moved to a whole one.
            QVERIFY2(qAbs(r.x() - e.frame.x()) <= 0.5 && qAbs(r.y() - e.frame.y()) <= 0.5 && qAbs(r.width() - e.frame.width()) < 0.01
                         && qAbs(r.height() - e.frame.height()) < 0.01,
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(QLatin1String(e.name)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        }
        // Nothing scrolls at the design size.
        QCOMPARE(item(QStringLiteral("scrollView"))->property("scrolls").toBool(), false);
    }

    void everyScreenAtEverySize_data()
    {
        QTest::addColumn<QSize>("size");
        QList<QSize> sizes{QSize(393, 852), QSize(430, 932), QSize(393, 600), QSize(360, 560), QSize(960, 1000), QSize(1920, 1080)};
        // At another pixel ratio the design size, the minimum and a capped column are enough.
        if (qGuiApp->devicePixelRatio() != 1.0)
            sizes = {QSize(393, 852), QSize(360, 560), QSize(960, 1000)};
        // The runs in other languages take one size (QUILLORA_TEST_WINDOW=393x852).
        if (const QStringList only = qEnvironmentVariable("QUILLORA_TEST_WINDOW").split(QLatin1Char('x')); only.size() == 2)
            sizes = {QSize(only[0].toInt(), only[1].toInt())};
        for (const QSize size : std::as_const(sizes))
            QTest::addRow("%dx%d", size.width(), size.height()) << size;
    }

    void everyScreenAtEverySize()
    {
        QFETCH(QSize, size);
        QVERIFY(home());
        while (!home()->addPhotoView().photos().isEmpty())
            home()->addPhotoView().deletePhoto(home()->addPhotoView().photos().constFirst().id.toString(QUuid::WithoutBraces));
        resizeTo(size);
        settle();

        // Home, empty: the width factor follows the column, not the window.
        checkColumn(QStringLiteral("home"));
        QQuickItem *header = item(QStringLiteral("hearderView"));
        QVERIFY(qAbs(header->height() - 60 * PhoneColumn::scale(size.width())) < 0.5);
        audit(top()->view(), QStringLiteral("home"));

        // Add: the library sheet, a photo tapped.
        tap(QStringLiteral("addPhotoCell"));
        QQuickItem *library = openSheet("photoLibrarySheet");
        QVERIFY(library);
        QTRY_VERIFY(item(QStringLiteral("libraryPhoto_harbour.jpg")));
        audit(library, QStringLiteral("photo library"));
        shoot(QStringLiteral("sheet-photos"));
        tap(QStringLiteral("libraryPhoto_harbour.jpg"));
        QTRY_COMPARE(home()->addPhotoView().photoCount(), 1);
        QTRY_VERIFY(navigation()->presentedViewController() == nullptr && !library->isVisible());
        settle();
        audit(top()->view(), QStringLiteral("home with a photo"));
        shoot(QStringLiteral("home"));

        // The pickers.
        const struct { const char *row; const char *shot; } pickers[] = {
            {"toneRow", "sheet-mood"}, {"audienceRow", "sheet-audience"}, {"languageRow", "sheet-language"}};
        for (const auto &picker : pickers) {
            settle();
            tap(QLatin1String(picker.row));
            QQuickItem *sheet = openSheet("sheetHost");
            QVERIFY2(sheet, picker.row);
            QTRY_VERIFY(navigation()->presentedViewController());
            audit(sheet, QLatin1String(picker.shot));
            shoot(QLatin1String(picker.shot));
            closeSheet("sheetHost");
        }

        // Generate, then copy the first caption.
        const QString caption = QStringLiteral("Harbour lights at %1 by %2").arg(size.width()).arg(size.height());
        m_chat.enqueue(ChatReply::captions({caption, QStringLiteral("Blue hour on the water")}));
        settle();
        tap(QStringLiteral("generateButton"));
        QTRY_VERIFY_WITH_TIMEOUT(home()->resultsVisible(), 10000);
        QTest::qWait(300);
        audit(top()->view(), QStringLiteral("results"), item(QStringLiteral("genarateResultView")));
        shoot(QStringLiteral("results"));
        QQuickItem *copy = nullptr;
        QTRY_VERIFY((copy = onShownPage(QStringLiteral("copyTextButton"))) != nullptr);
        tap(copy);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), caption);
        tap(QStringLiteral("closeButton"));
        QTRY_VERIFY(!home()->resultsVisible());

        // Settings, its sheets and screens.
        settle();
        tap(QStringLiteral("settingButton"));
        QTRY_VERIFY(qobject_cast<SettingViewController *>(top()));
        settle();
        checkColumn(QStringLiteral("settings"));
        audit(top()->view(), QStringLiteral("settings"));
        shoot(QStringLiteral("settings"));
        tap(QStringLiteral("settingRow_2_0"));
        QQuickItem *share = openSheet("shareSheet");
        QVERIFY(share);
        audit(share, QStringLiteral("share sheet"));
        closeSheet("shareSheet");
        tap(QStringLiteral("settingRow_2_2"));
        QQuickItem *page = openSheet("pageSheet");
        QVERIFY(page);
        closeSheet("pageSheet");
        tap(QStringLiteral("settingRow_0_0"));
        QTRY_VERIFY(qobject_cast<LogoViewController *>(top()));
        settle();
        checkColumn(QStringLiteral("app icon"));
        audit(top()->view(), QStringLiteral("app icon"));
        back();
        tap(QStringLiteral("settingRow_3_0"));
        QTRY_VERIFY(qobject_cast<CaptionServiceViewController *>(top()));
        settle();
        checkColumn(QStringLiteral("caption service"));
        audit(top()->view(), QStringLiteral("caption service"));
        back();
        back();
        QTRY_VERIFY(home());

        // The history, and a saved generation's captions.
        tap(QStringLiteral("historyButton"));
        QTRY_VERIFY(qobject_cast<HistoryViewController *>(top()));
        settle();
        checkColumn(QStringLiteral("history"));
        QTRY_VERIFY(item(QStringLiteral("historyRow_0")));
        QTest::qWait(200);
        audit(top()->view(), QStringLiteral("history"));
        tap(QStringLiteral("historyRow_0"));
        auto *history = qobject_cast<HistoryViewController *>(top());
        QTRY_VERIFY(history->resultsVisible());
        QTest::qWait(300);
        audit(top()->view(), QStringLiteral("history results"), item(QStringLiteral("historyResultView")));
        tap(QStringLiteral("closeButton"));
        QTRY_VERIFY(!history->resultsVisible());
        back();
        QTRY_VERIFY(home());
    }

    // Shows one of the places the direction test looks at, from the home screen.
    void show(const QString &scene)
    {
        if (item(QStringLiteral("lengthMenuBackground"))) {
            QTest::keyClick(window(), Qt::Key_Escape);
            QTRY_VERIFY(!item(QStringLiteral("lengthMenuBackground")));
        }
        // The library is the platform's sheet, not a presented screen.
        if (QObject *library = window()->findChild<QObject *>(QStringLiteral("photoLibrarySheet")); library && library->property("visible").toBool()) {
            QTest::keyClick(window(), Qt::Key_Escape);
            QTRY_VERIFY(!library->property("visible").toBool());
        }
        init();
        if (home()->addPhotoView().photos().isEmpty()) {
            tap(QStringLiteral("addPhotoCell"));
            QVERIFY(openSheet("photoLibrarySheet"));
            tap(QStringLiteral("libraryPhoto_harbour.jpg"));
            QTRY_COMPARE(home()->addPhotoView().photoCount(), 1);
            QTRY_VERIFY(navigation()->presentedViewController() == nullptr);
            settle();
            // Ready to be sent: its tile drawn, Generate taking taps again.
            QTRY_VERIFY(item(QStringLiteral("photoCell")) && !item(QStringLiteral("pendingPhotoCell")));
            QTRY_VERIFY(home()->generateTouchesEnabled());
            QTest::qWait(200);
        }
        if (scene == QLatin1String("home"))
            return;
        if (scene == QLatin1String("photo library")) {
            tap(QStringLiteral("addPhotoCell"));
            QVERIFY(openSheet("photoLibrarySheet"));
            QTRY_VERIFY(item(QStringLiteral("libraryPhoto_harbour.jpg")));
        } else if (scene == QLatin1String("mood") || scene == QLatin1String("language")) {
            tap(scene == QLatin1String("mood") ? QStringLiteral("toneRow") : QStringLiteral("languageRow"));
            QVERIFY(openSheet("sheetHost"));
        } else if (scene == QLatin1String("length menu")) {
            tap(QStringLiteral("lengthRow"));
            QTRY_VERIFY(item(QStringLiteral("lengthMenuBackground")));
        } else if (scene == QLatin1String("results") || scene == QLatin1String("editing")) {
            m_chat.enqueue(ChatReply::captions({QStringLiteral("Harbour lights"), QStringLiteral("Blue hour")}));
            tap(QStringLiteral("generateButton"));
            QTRY_VERIFY_WITH_TIMEOUT(home()->resultsVisible(), 10000);
            if (scene == QLatin1String("editing")) {
                settle();
                QQuickItem *caption = nullptr;
                QTRY_VERIFY((caption = onShownPage(QStringLiteral("editCaptionTapArea"))) != nullptr);
                tap(caption);
                QTRY_VERIFY(item(QStringLiteral("doneEditingButton")));
            }
        } else if (const QHash<QString, QString> rows{{QStringLiteral("settings"), QString()},
                                                      {QStringLiteral("app icon"), QStringLiteral("settingRow_0_0")},
                                                      {QStringLiteral("networks"), QStringLiteral("settingRow_4_1")},
                                                      {QStringLiteral("caption service"), QStringLiteral("settingRow_3_0")}};
                   rows.contains(scene)) {
            tap(QStringLiteral("settingButton"));
            QTRY_VERIFY(qobject_cast<SettingViewController *>(top()));
            settle();
            if (!rows[scene].isEmpty()) {
                BaseViewController *settings = top();
                tap(rows[scene]);
                QTRY_VERIFY(top() != settings);
            }
        } else if (scene == QLatin1String("history")) {
            tap(QStringLiteral("historyButton"));
            QTRY_VERIFY(qobject_cast<HistoryViewController *>(top()));
            QTRY_VERIFY(item(QStringLiteral("historyRow_0")));
        } else {
            QFAIL(qPrintable(QStringLiteral("no scene ") + scene));
        }
        settle();
        QTest::qWait(300); // a sheet's spring, the results' fade
    }

    // Right-to-left languages mirror the screens as a phone does: what leads
    // a row stands at its right, lists flow from the right, arrows and
    // chevrons point the other way. Left-to-right ones keep the design.
    // Each case is said in leading and trailing terms, so the same table
    // holds in both; the photos and the artwork are never mirrored.
    void layoutFollowsTheLanguagesDirection()
    {
        resizeTo(QSize(393, 852));
        enum Relation { Leading, Trailing, Before, Mirrored, NotMirrored, TextLeading, ReadsFromLeft };
        struct Case { const char *scene; const char *item; Relation relation; const char *other; };
        static const Case cases[] = {
            {"home", "nameAppLabel", Leading, nullptr},
            {"home", "historyButton", Before, "settingButton"},
            {"home", "settingButton", Trailing, nullptr},
            {"home", "addPhotoTitle", TextLeading, nullptr},
            {"home", "photoCell", Leading, nullptr},
            {"home", "photoCell", Before, "addPhotoCell"},
            {"home", "photoCell/photoImage", NotMirrored, nullptr},
            {"home", "addPhotoIcon", Before, "addPhotoLabel"},
            {"home", "emojiRow/iconOptionImageView", Leading, nullptr},
            {"home", "emojiRow/iconOptionImageView", Before, "emojiRow/nameOptionLabel"},
            {"home", "emojiRow/switchOption", Trailing, nullptr},
            {"home", "toneRow/iconOpenOptionImageView", Trailing, nullptr},
            {"home", "toneRow/iconOpenOptionImageView", Mirrored, nullptr},
            {"home", "toneRow/autoLabel", Before, "toneRow/iconOpenOptionImageView"},
            {"length menu", "lengthMenuBackground", Trailing, nullptr},
            {"photo library", "photoLibraryHeader/iconImageView", Before, "photoLibraryHeader/nameLabel"},
            {"photo library", "browseButton", Trailing, nullptr},
            {"photo library", "browseButton/buttonSymbol", NotMirrored, nullptr}, // a folder
            {"photo library", "libraryPhoto_*", Leading, nullptr},
            {"mood", "modalHeader/iconImageView", Before, "modalHeader/nameLabel"},
            {"mood", "optionCell_*", Leading, nullptr},
            {"mood", "optionCell_*/iconImageView", Before, "optionCell_*/nameLabel"},
            {"language", "languageRow_*/flagLabel", Leading, nullptr},
            {"language", "languageRow_*/flagLabel", Before, "languageRow_*/nameLabel"},
            {"results", "closeButton", Leading, nullptr},
            {"results", "closeButton", Before, "regenerateButton"},
            {"results", "genarateResultView/backButton", Before, "nextButton"},
            {"results", "nextButton", Trailing, nullptr},
            {"results", "nextButton/symbolImage", Mirrored, nullptr},
            {"results", "genarateResultView/backButton/symbolImage", Mirrored, nullptr},
            {"results", "closeButton/symbolImage", NotMirrored, nullptr},
            {"results", "copyTextButton", Trailing, nullptr},
            {"results", "captionsTile", Leading, nullptr},
            {"results", "captionsTile", Before, "altTextTile_0"},
            {"results", "altTextNote", Trailing, nullptr},
            {"editing", "doneEditingButton", Trailing, nullptr},
            {"editing", "captionEditor", ReadsFromLeft, nullptr}, // an English caption, in either layout
            {"settings", "backButton", Leading, nullptr},
            {"settings", "backButton/backImage", Mirrored, nullptr},
            {"settings", "sectionTitle", TextLeading, nullptr},
            {"settings", "settingRow_0_0/iconImage", Leading, nullptr},
            {"settings", "settingRow_0_0/iconImage", Before, "settingRow_0_0/textLabel"},
            {"settings", "altTextSwitch", Trailing, nullptr},
            {"app icon", "logoCell_0", Leading, nullptr},
            {"app icon", "logoCell_0", Before, "logoCell_1"},
            {"app icon", "logoCell_0/logoImage", NotMirrored, nullptr},
            {"networks", "networkRow_*/networkCheck_*", Leading, nullptr},
            {"networks", "networkRow_*/networkCheck_*", Before, "networkRow_*/networkName"},
            {"networks", "serverLimitField", Trailing, nullptr},
            {"caption service", "backButton", Leading, nullptr},
            {"caption service", "showKeyButton", Trailing, nullptr},
            {"caption service", "useAppServiceButton/buttonSymbol", Mirrored, nullptr}, // a u-turn back
            {"history", "backButton", Leading, nullptr},
            {"history", "clearHistoryButton", Trailing, nullptr},
            {"history", "historyRow_0/thumbnailStrip", Leading, nullptr},
            {"history", "historyRow_0/historyTime", Before, "historyRow_0/deleteButton"},
            {"history", "historyRow_0/deleteButton", Trailing, nullptr},
        };
        const bool rtl = rightToLeft();
        // Arabic is read from the right: its run is not left to right by mistake.
        QCOMPARE(rtl, qEnvironmentVariable("LANGUAGE") == QLatin1String("ar"));
        const QRectF column = columnArea();
        // Near an edge: within the widest inset the design gives (COPY: 20 + 30 points).
        const qreal edge = 52 * PhoneColumn::scale(m_size.width());
        QString shown;
        for (const Case &c : cases) {
            const QString scene = QLatin1String(c.scene);
            if (scene != shown) {
                show(scene);
                if (QTest::currentTestFailed())
                    return;
                shown = scene;
                shoot(QStringLiteral("direction-") + QString(scene).replace(QLatin1Char(' '), QLatin1Char('-')));
            }
            const QString what = scene + QStringLiteral(": ") + QLatin1String(c.item);
            QQuickItem *subject = at(QLatin1String(c.item));
            QVERIFY2(subject, qPrintable(what + QStringLiteral(" not found")));
            const QRectF r = frame(subject);
            // Distances from the edges the item leads from and trails to.
            const qreal fromLeading = rtl ? column.right() - r.right() : r.left() - column.left();
            const qreal fromTrailing = rtl ? r.left() - column.left() : column.right() - r.right();
            switch (c.relation) {
            case Leading:
                QVERIFY2(fromLeading >= -0.5 && fromLeading <= edge, qPrintable(QStringLiteral("%1 is %2 from the leading edge").arg(what).arg(fromLeading)));
                break;
            case Trailing:
                QVERIFY2(fromTrailing >= -0.5 && fromTrailing <= edge, qPrintable(QStringLiteral("%1 is %2 from the trailing edge").arg(what).arg(fromTrailing)));
                break;
            case Before: {
                QQuickItem *other = at(QLatin1String(c.other));
                QVERIFY2(other, qPrintable(what + QStringLiteral(": ") + QLatin1String(c.other) + QStringLiteral(" not found")));
                const QRectF o = frame(other);
                const bool before = rtl ? r.left() >= o.right() - 0.5 : r.right() <= o.left() + 0.5;
                QVERIFY2(before, qPrintable(QStringLiteral("%1 (%2..%3) is not before %4 (%5..%6)")
                                                .arg(what).arg(r.left()).arg(r.right()).arg(QLatin1String(c.other)).arg(o.left()).arg(o.right())));
                break;
            }
            case Mirrored:
            case NotMirrored: {
                // An image says so; anything else is drawn turned round when
                // its left edge lands right of its right one.
                const QVariant mirror = subject->property("mirror");
                const bool turned = mirror.isValid() ? mirror.toBool()
                                                     : subject->mapToScene(QPointF(0, 0)).x() > subject->mapToScene(QPointF(subject->width(), 0)).x();
                QVERIFY2(turned == (c.relation == Mirrored && rtl), qPrintable(what + QStringLiteral(": drawn the wrong way")));
                break;
            }
            case TextLeading:
            case ReadsFromLeft:
                QVERIFY2(subject->property("effectiveHorizontalAlignment").toInt() == int(rtl && c.relation == TextLeading ? Qt::AlignRight : Qt::AlignLeft),
                         qPrintable(what + QStringLiteral(": aligned to the wrong side")));
                break;
            }
        }
    }

    // The arrow keys go the way the cells flow: the key towards the
    // trailing side (Left in a right-to-left layout) moves to the next one,
    // in the pickers' grids and among the app icons.
    void arrowKeysFollowTheLayout()
    {
        resizeTo(QSize(393, 852));
        const Qt::Key onwards = rightToLeft() ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key backwards = rightToLeft() ? Qt::Key_Right : Qt::Key_Left;

        show(QStringLiteral("mood"));
        QQuickItem *grid = item(QStringLiteral("toneCollectionView"));
        QVERIFY(grid);
        grid->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(grid->hasActiveFocus());
        QTest::keyClick(window(), onwards); // the first key shows the highlight where it is
        QCOMPARE(grid->property("highlighted").toInt(), 0);
        QTest::keyClick(window(), onwards);
        QCOMPARE(grid->property("highlighted").toInt(), 1);
        QTest::keyClick(window(), backwards);
        QCOMPARE(grid->property("highlighted").toInt(), 0);
        closeSheet("sheetHost");

        show(QStringLiteral("app icon"));
        auto *icons = qobject_cast<LogoViewController *>(top());
        QVERIFY(icons);
        QQuickItem *row = item(QStringLiteral("logoCollectionView"));
        row->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(row->hasActiveFocus());
        QTest::keyClick(window(), backwards);
        QTest::keyClick(window(), backwards);
        QCOMPARE(icons->selectedIndex(), 0);
        QTest::keyClick(window(), onwards);
        QCOMPARE(icons->selectedIndex(), 1);
    }

    // A caption keeps its own direction whatever the app's: an English one
    // reads from the left in the Arabic layout, an Arabic one from the
    // right in the English layout, on the pages and in the history. The
    // pages run the layout's way: the next one comes from the trailing side.
    void captionsKeepTheirOwnDirection()
    {
        resizeTo(QSize(393, 852));
        const QString english = QStringLiteral("Harbour lights over the quay");
        const QString arabic = QStringLiteral("أضواء الميناء فوق الرصيف");
        const bool rtl = rightToLeft();
        for (const QStringList &captions : {QStringList{english, arabic}, QStringList{arabic, english}}) {
            show(QStringLiteral("home"));
            m_chat.enqueue(ChatReply::captions(captions));
            tap(QStringLiteral("generateButton"));
            QTRY_VERIFY_WITH_TIMEOUT(home()->resultsVisible(), 10000);
            settle();
            QQuickItem *list = item(QStringLiteral("resultCollectionView"));
            QVERIFY(list);
            QTRY_COMPARE(list->property("count").toInt(), 2);
            QQuickItem *pages[2] = {};
            for (int i = 0; i < 2; ++i) {
                QTRY_VERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, pages[i]), Q_ARG(int, i)) && pages[i]);
                auto *label = pages[i]->property("titleLabel").value<QQuickItem *>();
                QVERIFY(label);
                QCOMPARE(label->property("text").toString(), captions[i]);
                QCOMPARE(label->property("effectiveHorizontalAlignment").toInt(),
                         int(captions[i] == arabic ? Qt::AlignRight : Qt::AlignLeft));
            }
            // The second page lies on the trailing side of the first.
            const qreal first = pages[0]->mapToItem(list, QPointF(0, 0)).x(), second = pages[1]->mapToItem(list, QPointF(0, 0)).x();
            QVERIFY2(rtl ? second < first : second > first, qPrintable(QStringLiteral("pages at %1 and %2").arg(first).arg(second)));
            QCOMPARE(onShownPage(QStringLiteral("titleLabel"))->property("text").toString(), captions[0]);
            tap(QStringLiteral("nextButton"));
            QTRY_COMPARE(home()->resultView().currentPage(), 1);
            QTRY_VERIFY(onShownPage(QStringLiteral("titleLabel")) && onShownPage(QStringLiteral("titleLabel"))->property("text").toString() == captions[1]);
            QTest::qWait(400); // the page animation ends where it should
            QCOMPARE(home()->resultView().currentPage(), 1);
            tap(at(QStringLiteral("genarateResultView/backButton")));
            QTRY_VERIFY(onShownPage(QStringLiteral("titleLabel")) && onShownPage(QStringLiteral("titleLabel"))->property("text").toString() == captions[0]);
            QTest::qWait(400);
            QCOMPARE(home()->resultView().currentPage(), 0);
            // A finger brings the next page in from the trailing side: a
            // swipe towards the leading edge (to the right in Arabic).
            const QPointF from = list->mapToScene(QPointF(list->width() / 2, list->height() - 20));
            const qreal dx = (rtl ? 1 : -1) * list->width() * 0.6;
            QTest::mousePress(window(), Qt::LeftButton, {}, from.toPoint());
            for (int step = 1; step <= 12; ++step)
                QTest::mouseMove(window(), (from + QPointF(dx * step / 12, 0)).toPoint(), 10);
            QTest::mouseRelease(window(), Qt::LeftButton, {}, (from + QPointF(dx, 0)).toPoint(), 10);
            QTRY_COMPARE(home()->resultView().currentPage(), 1);
            QTRY_VERIFY(onShownPage(QStringLiteral("titleLabel")) && onShownPage(QStringLiteral("titleLabel"))->property("text").toString() == captions[1]);
            QTRY_VERIFY(!list->property("moving").toBool());
            QCOMPARE(home()->resultView().currentPage(), 1);
            tap(QStringLiteral("closeButton"));
            QTRY_VERIFY(!home()->resultsVisible());
        }
        // The history's rows: the newest first.
        show(QStringLiteral("history"));
        for (int row = 0; row < 2; ++row) {
            QQuickItem *caption = at(QStringLiteral("historyRow_%1/historyCaption").arg(row));
            QVERIFY(caption);
            const QString text = caption->property("text").toString();
            QCOMPARE(text, row == 0 ? arabic : english);
            QCOMPARE(caption->property("effectiveHorizontalAlignment").toInt(), int(row == 0 ? Qt::AlignRight : Qt::AlignLeft));
        }
    }

    // Keyboard users: Tab into a field above the part in sight and the form
    // scrolls it into sight.
    void aTabbedFieldScrollsIntoSight()
    {
        resizeTo(QSize(393, 600));
        settle();
        QQuickItem *form = item(QStringLiteral("scrollView"));
        QVERIFY(form && form->property("scrolls").toBool());
        form->setProperty("contentY", form->property("contentHeight").toReal() - form->height());
        QQuickItem *field = item(QStringLiteral("textView"));
        QVERIFY(field);
        QVERIFY2(LayoutAudit::visibleRect(window(), field).height() < field->height() - 1, "the context box starts out of sight");
        for (int i = 0; i < 6 && window()->activeFocusItem() != field; ++i)
            QTest::keyClick(window(), Qt::Key_Tab);
        QCOMPARE(window()->activeFocusItem(), field);
        QCOMPARE(LayoutAudit::visibleRect(window(), field).size(), field->size());
        home()->endEditingRequested();
    }

    // The app's own pictures are drawn at the screen's device pixels, so they
    // stay sharp at any scale factor.
    void artworkIsDrawnAtDevicePixels()
    {
        resizeTo(QSize(393, 852));
        settle();
        const qreal ratio = window()->effectiveDevicePixelRatio();
        // The ratio the run was set up for: a scale factor, or the screen's own (QUILLORA_TEST_PIXEL_RATIO).
        QCOMPARE(ratio, qEnvironmentVariable("QUILLORA_TEST_PIXEL_RATIO", qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"))).toDouble());
        int checked = 0;
        std::function<void(QQuickItem *)> visit = [&](QQuickItem *node) {
            if (!node->isVisible())
                return;
            const QString source = node->property("source").toString();
            if (node->inherits("QQuickImage") && source.startsWith(QStringLiteral("image://assets/"))) {
                QTRY_COMPARE(node->property("status").toInt(), 1 /* Image.Ready */);
                const QSize requested = node->property("sourceSize").toSize();
                QCOMPARE(requested, QSize(int(std::ceil(node->width() * ratio)), int(std::ceil(node->height() * ratio))));
                ++checked;
            }
            for (QQuickItem *child : node->childItems())
                visit(child);
        };
        visit(window()->contentItem());
        QVERIFY2(checked >= 5, qPrintable(QString::number(checked)));
        shoot(QStringLiteral("home-artwork"));
    }
};

QTEST_MAIN(TestWindowSizes)
#include "tst_windowsizes.moc"
