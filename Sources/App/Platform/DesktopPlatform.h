#pragma once

#include "Platform/Platform.h"

// The desktop answers to the system's services: alerts and the photo picker are
// drawn by the QML host (PlatformHost.qml), the clipboard and link opening use
// Qt, tracking consent is never granted.
class DesktopPlatform final : public Platform
{
    Q_OBJECT
public:
    explicit DesktopPlatform(QSizeF screenSize, QObject *parent = nullptr);

    [[nodiscard]] QSizeF screenSize() const override { return m_screenSize; }
    void presentAlert(const Alert &alert) override;
    void setIdleTimerDisabled(bool disabled) override { m_idleTimerDisabled = disabled; }
    [[nodiscard]] bool isIdleTimerDisabled() const override { return m_idleTimerDisabled; }
    void requestTrackingAuthorization(std::function<void(TrackingStatus)> completion) override;
    void setClipboardText(const QString &text) override;
    [[nodiscard]] QString clipboardText() const override;
    void openUrl(const QUrl &url, Completion completion) override;
    void requestReview() override;
    void pickPhoto(PhotoCompletion completion) override;
    void bringToFront() override;

    // Called by the QML host when the file dialog closes.
    Q_INVOKABLE void finishPhotoPick(const QUrl &fileUrl);
    Q_INVOKABLE void cancelPhotoPick();

private:
    QSizeF m_screenSize;
    bool m_idleTimerDisabled = false;
    PhotoCompletion m_photoCompletion;
};
