#include "Platform/DesktopPlatform.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

DesktopPlatform::DesktopPlatform(QSizeF screenSize, QObject *parent)
    : Platform(parent)
    , m_screenSize(screenSize)
{
    // The desktop's application states mapped onto the phone's notifications:
    // losing focus is "resign active", being hidden or suspended is "background".
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        switch (state) {
        case Qt::ApplicationActive: Q_EMIT didBecomeActive(); break;
        case Qt::ApplicationInactive: Q_EMIT willResignActive(); break;
        case Qt::ApplicationHidden:
        case Qt::ApplicationSuspended:
            Q_EMIT willResignActive();
            Q_EMIT didEnterBackground();
            break;
        }
    });
}

void DesktopPlatform::bringToFront()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible())
            continue;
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

void DesktopPlatform::openUrl(const QUrl &url, Completion completion)
{
    const bool opened = url.isValid() && QDesktopServices::openUrl(url);
    QTimer::singleShot(0, this, [completion, opened] {
        if (completion)
            completion(opened);
    });
}

void DesktopPlatform::requestReview()
{
    // Desktop stores have no in-app review dialog; the request is the app's part and ends here.
}

void DesktopPlatform::pickPhoto(PhotoCompletion completion)
{
    if (m_photoCompletion) { // one picker at a time: a second request ends as a cancel
        QTimer::singleShot(0, this, [completion] { completion(std::nullopt); });
        return;
    }
    m_photoCompletion = std::move(completion);
    Q_EMIT photoPickerRequested();
}

void DesktopPlatform::finishPhotoPick(const QUrl &fileUrl)
{
    auto completion = std::exchange(m_photoCompletion, {});
    if (!completion)
        return;
    if (fileUrl.isLocalFile())
        completion(fileUrl.toLocalFile());
    else
        completion(std::nullopt);
}

void DesktopPlatform::cancelPhotoPick()
{
    if (auto completion = std::exchange(m_photoCompletion, {}))
        completion(std::nullopt);
}
