#pragma once

#include "Platform/Platform.h"

#include <QList>
#include <QStringList>
#include <deque>

// The system as tests see it: records what the app asked for and answers with
// what the test scripted. Asynchronous answers are queued on the event loop,
// as the real system's are.
class TestPlatform final : public Platform
{
    Q_OBJECT
public:
    explicit TestPlatform(QSizeF screenSize = QSizeF(393, 852), QObject *parent = nullptr);

    [[nodiscard]] QSizeF screenSize() const override { return m_screenSize; }
    void presentAlert(const Alert &alert) override;
    void setIdleTimerDisabled(bool disabled) override { m_idleTimerDisabled = disabled; }
    [[nodiscard]] bool isIdleTimerDisabled() const override { return m_idleTimerDisabled; }
    void requestTrackingAuthorization(std::function<void(TrackingStatus)> completion) override;
    void setClipboardText(const QString &text) override { m_clipboard = text; }
    [[nodiscard]] QString clipboardText() const override { return m_clipboard; }
    void openUrl(const QUrl &url, Completion completion) override;
    void requestReview() override { ++m_reviewRequests; }
    void pickPhotos(int maxCount, PhotosCompletion completion) override;
    [[nodiscard]] QList<ReceivedFile> pastedPhotos() override { return pasteboardPhotos; }
    void bringToFront() override { ++m_frontRequests; }
    void releaseFreedMemory() override { ++m_memoryReleases; }
    void presentStoreProduct(const QString &productId, ErrorCompletion completion) override;
    void presentShareSheet(const QString &text) override { sharedTexts.append(text); }
    [[nodiscard]] bool canSendMail() override { return mailAvailable; }
    void openInAppBrowser(const QUrl &url) override { browsedUrls.append(url); }
    [[nodiscard]] bool supportsAlternateIcons() override { return alternateIconsSupported; }
    void setAlternateIconName(const QString &name, ErrorCompletion completion) override;
    int frontRequests() const { return m_frontRequests; }
    int memoryReleases() const { return m_memoryReleases; }

    // Scripted answers.
    TrackingStatus trackingAnswer = TrackingStatus::NotDetermined;
    bool openUrlSucceeds = true;
    // Each pick takes the next entry; an empty entry (or none left) is a cancel.
    std::deque<QStringList> photoAnswers;
    QList<ReceivedFile> pasteboardPhotos;
    std::optional<QString> storeProductError; // what the store sheet answers
    bool mailAvailable = true;
    bool alternateIconsSupported = true;
    std::optional<QString> alternateIconError; // what an icon change answers

    // What the app asked for.
    QList<Alert> alerts;
    QList<QUrl> openedUrls;
    QStringList storeProducts;
    QStringList sharedTexts;
    QList<QUrl> browsedUrls;
    QStringList alternateIconRequests;
    int reviewRequests() const { return m_reviewRequests; }
    int trackingRequests() const { return m_trackingRequests; }
    int photoPickerOpens() const { return m_photoPickerOpens; }
    // The most the app asked the last picker for.
    int lastPickerMaxCount() const { return m_lastPickerMaxCount; }

    void setScreenSize(QSizeF size) { m_screenSize = size; }

private:
    QSizeF m_screenSize;
    bool m_idleTimerDisabled = false;
    QString m_clipboard;
    int m_reviewRequests = 0;
    int m_trackingRequests = 0;
    int m_photoPickerOpens = 0;
    int m_lastPickerMaxCount = 0;
    int m_frontRequests = 0;
    int m_memoryReleases = 0;
};
