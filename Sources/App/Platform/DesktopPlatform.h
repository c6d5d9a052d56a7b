#pragma once

#include "Platform/Platform.h"

#include <QList>
#include <memory>
#include <QPointer>
#include <QUrl>

class PhotoLibraryModel;
class ThumbnailRequests;
class QWindow;
class ScreenSaverInhibitor;

// The desktop answers to the system's services: alerts, the photo library
// sheet and the file dialog are drawn by the QML host (PlatformHost.qml); the
// clipboard and link opening use Qt; the screen saver is held off over D-Bus;
// tracking consent is never granted.
class DesktopPlatform final : public Platform
{
    Q_OBJECT
    // The desktop's photo library: the pictures folder, newest first.
    Q_PROPERTY(QObject *photoLibrary READ photoLibraryObject CONSTANT)
    // Where "Browse…" starts: the pictures folder, or home when there is none.
    Q_PROPERTY(QUrl browseFolder READ browseFolder CONSTANT)
    // False where no file dialog can be shown (an app without widgets).
    Q_PROPERTY(bool fileDialogAvailable READ fileDialogAvailable CONSTANT)
public:
    explicit DesktopPlatform(QSizeF screenSize, QObject *parent = nullptr);
    ~DesktopPlatform() override;

    // The app window's column; `screenSize` as given until there is a window.
    [[nodiscard]] QSizeF screenSize() const override;
    void presentAlert(const Alert &alert) override;
    void setIdleTimerDisabled(bool disabled) override;
    [[nodiscard]] bool isIdleTimerDisabled() const override { return m_idleTimerDisabled; }
    void requestTrackingAuthorization(std::function<void(TrackingStatus)> completion) override;
    void setClipboardText(const QString &text) override;
    [[nodiscard]] QString clipboardText() const override;
    void openUrl(const QUrl &url, Completion completion) override;
    void requestReview() override;
    void pickPhotos(int maxCount, PhotosCompletion completion) override;
    [[nodiscard]] QList<ReceivedFile> pastedPhotos() override;
    void bringToFront() override;
    void releaseFreedMemory() override;
    void attachToEngine(QQmlEngine &engine) override;
    void presentStoreProduct(const QString &productId, ErrorCompletion completion) override;
    void presentShareSheet(const QString &text) override;
    [[nodiscard]] bool canSendMail() override;
    void openInAppBrowser(const QUrl &url) override;
    [[nodiscard]] bool supportsAlternateIcons() override;
    void setAlternateIconName(const QString &name, ErrorCompletion completion) override;

    [[nodiscard]] PhotoLibraryModel &photoLibrary() const { return *m_photoLibrary; }
    [[nodiscard]] QUrl browseFolder() const;
    [[nodiscard]] bool fileDialogAvailable() const;
    // True while no window of the app is on screen (all hidden or minimised).
    [[nodiscard]] bool isInBackground() const { return m_background; }
    [[nodiscard]] ScreenSaverInhibitor &screenSaver() const { return *m_screenSaver; }

    // Called by the QML host when the library sheet or the file dialog closes.
    Q_INVOKABLE void finishPhotoPick(const QList<QUrl> &fileUrls);
    Q_INVOKABLE void cancelPhotoPick();
    // "Browse…": the pick goes on in the file dialog, which answers it.
    Q_INVOKABLE void browsePhotos();
    // The share sheet's "E-mail": a new message with the text as its body.
    Q_INVOKABLE void openMailWithBody(const QString &text);

private:
    [[nodiscard]] QObject *photoLibraryObject() const;
    void watchWindow(QWindow *window);
    void updatePresence();

    QSizeF m_screenSize;
    bool m_idleTimerDisabled = false;
    bool m_background = false;
    PhotosCompletion m_photoCompletion;
    std::shared_ptr<ThumbnailRequests> m_thumbnailRequests;
    PhotoLibraryModel *m_photoLibrary;
    ScreenSaverInhibitor *m_screenSaver;
    QList<QPointer<QWindow>> m_windows;
    QList<QPointer<QWindow>> m_shownWindows; // those of m_windows that have been on screen
};
