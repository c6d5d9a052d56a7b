#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QTemporaryFile;

// A modal alert with a single button that only closes it.
struct Alert
{
    enum class ButtonStyle { Default, Cancel };
    QString title;
    QString message;
    QString buttonTitle = QStringLiteral("Yes");
    ButtonStyle buttonStyle = ButtonStyle::Default;
    friend bool operator==(const Alert &, const Alert &) = default;
};

// A file the system hands to the app (picked, dropped or pasted). A picture
// that came without a file of its own (a pasted bitmap) is written to a
// temporary file, which is removed when the last copy of `temporary` goes.
struct ReceivedFile
{
    QString path;
    std::shared_ptr<QTemporaryFile> temporary;
};

enum class TrackingStatus { NotDetermined, Restricted, Denied, Authorized };

// The seam to the phone operating system. Everything the app asks of the
// system goes through here: the desktop build answers with Qt and the desktop's
// own services, tests with TestPlatform. Answers arrive on the main thread.
class Platform : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(bool)>;
    // The picked files in the user's order; empty when the user cancelled.
    using PhotosCompletion = std::function<void(const QStringList &filePaths)>;

    explicit Platform(QObject *parent = nullptr);
    ~Platform() override;

    // Size of the main screen in points; on the desktop, the column of the app's
    // window that the screens are laid out in (PhoneColumn), as it is now.
    [[nodiscard]] virtual QSizeF screenSize() const = 0;

    // Presents an alert modally over the app.
    virtual void presentAlert(const Alert &alert) = 0;

    // Keeps the display awake (disabled = true) while the app is in front.
    virtual void setIdleTimerDisabled(bool disabled) = 0;
    [[nodiscard]] virtual bool isIdleTimerDisabled() const = 0;

    // Asks the user for tracking consent; the system asks only once.
    virtual void requestTrackingAuthorization(std::function<void(TrackingStatus)> completion) = 0;

    // The general pasteboard (plain text).
    Q_INVOKABLE virtual void setClipboardText(const QString &text) = 0;
    [[nodiscard]] virtual QString clipboardText() const = 0;

    // Opens a link with whatever the system has for it; the completion says whether it opened.
    virtual void openUrl(const QUrl &url, Completion completion) = 0;

    // Asks the system for its own store-review dialog; whether one shows is the system's call.
    virtual void requestReview() = 0;

    // Lets the user pick photos from their library, in order, at most
    // maxCount where the picker can count (a file dialog cannot).
    virtual void pickPhotos(int maxCount, PhotosCompletion completion) = 0;

    // The pictures on the pasteboard: image files, or a bitmap written to a
    // temporary file. Empty when it holds no picture.
    [[nodiscard]] virtual QList<ReceivedFile> pastedPhotos() = 0;

    // Sets up what the platform draws in QML (image providers, checks of the
    // components it will need later), before the app's first view loads.
    virtual void attachToEngine(QQmlEngine &engine) { Q_UNUSED(engine) }

    // An error's description, or nothing on success.
    using ErrorCompletion = std::function<void(const std::optional<QString> &error)>;

    // The system's store page for another app (on the desktop: its software
    // centre, by AppStream id); the completion says whether it could load.
    virtual void presentStoreProduct(const QString &productId, ErrorCompletion completion) = 0;
    // The system's share sheet with one text.
    virtual void presentShareSheet(const QString &text) = 0;
    // Whether a mail program is there to write a message.
    [[nodiscard]] virtual bool canSendMail() = 0;
    // A web page inside the app: web links, and pages compiled into the app.
    virtual void openInAppBrowser(const QUrl &url) = 0;
    // Alternate app icons by name ("AppIcon_1" …).
    [[nodiscard]] virtual bool supportsAlternateIcons() = 0;
    virtual void setAlternateIconName(const QString &name, ErrorCompletion completion) = 0;

    // Brings the app's window to the front.
    virtual void bringToFront() {}

    // Hands memory the app has freed back to the system (a screen went, its
    // pictures and textures with it). The allocator keeps freed pages for
    // reuse otherwise, and they count against the app.
    virtual void releaseFreedMemory() {}

Q_SIGNALS:
    // Application state notifications.
    void didBecomeActive();
    void willResignActive();
    void didEnterBackground();

    // For the QML host that draws system UI on the desktop.
    void alertRequested(const QString &title, const QString &message, const QString &buttonTitle,
                        bool cancelStyle);
    void photoPickerRequested(int maxCount);
    void shareSheetRequested(const QString &text);
    void pageRequested(const QString &title, const QString &markdown);
};
