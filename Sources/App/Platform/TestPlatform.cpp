/*
 * Stands in for the system in tests: each request is recorded at once, and its scripted answer is
 * delivered later from the event loop. A test sets the answers first, triggers the app, then lets
 * the event loop run before it expects a completion.
 */
#include "Platform/TestPlatform.h"

#include <QTimer>

TestPlatform::TestPlatform(QSizeF screenSize, QObject *parent)
    : Platform(parent)
    , m_screenSize(screenSize)
{
}

void TestPlatform::presentAlert(const Alert &alert)
{
    // Recorded before the signal goes out, so a slot connected to it already finds the alert in
    // the list.
    alerts.append(alert);
    Q_EMIT alertRequested(alert.title, alert.message, alert.buttonTitle,
                          alert.buttonStyle == Alert::ButtonStyle::Cancel);
}

void TestPlatform::requestTrackingAuthorization(std::function<void(TrackingStatus)> completion)
{
    ++m_trackingRequests;
    // The answer is copied at the time of the call; changing trackingAnswer afterwards affects
    // only later requests.
    const TrackingStatus answer = trackingAnswer;
    // With this object as context, the pending call is dropped if the platform is destroyed first.
    QTimer::singleShot(0, this, [completion, answer] { completion(answer); });
}

void TestPlatform::openUrl(const QUrl &url, Completion completion)
{
    openedUrls.append(url);
    const bool ok = openUrlSucceeds;
    QTimer::singleShot(0, this, [completion, ok] {
        if (completion)
            completion(ok);
    });
}

void TestPlatform::pickPhotos(int maxCount, PhotosCompletion completion)
{
    ++m_photoPickerOpens;
    m_lastPickerMaxCount = maxCount;
    QStringList answer;
    // Entries are used up in order, and the list is handed over as scripted, without being cut to
    // maxCount.
    if (!photoAnswers.empty()) {
        answer = photoAnswers.front();
        photoAnswers.pop_front();
    }
    QTimer::singleShot(0, this, [completion, answer] { completion(answer); });
}

void TestPlatform::presentStoreProduct(const QString &productId, ErrorCompletion completion)
{
    storeProducts.append(productId);
    const std::optional<QString> error = storeProductError;
    QTimer::singleShot(0, this, [completion, error] {
        if (completion)
            completion(error);
    });
}

void TestPlatform::setAlternateIconName(const QString &name, ErrorCompletion completion)
{
    alternateIconRequests.append(name);
    const std::optional<QString> error = alternateIconError;
    QTimer::singleShot(0, this, [completion, error] {
        if (completion)
            completion(error);
    });
}
