/*
 * Keeps the stored 24-hour usage window in step with network time. A refresh runs from the time
 * request through a queued call into applyRefresh, which may start or restart the window in
 * dailyUsage and then reports through the completion. checkUsageLeft only reads the published
 * remaining count, so callers wait for that completion before they ask it.
 */
#include "Views/Home/HomeViewModel.h"

#include "Bases/Saturating.h"
#include "Services/NetworkTime/NetworkTimeService.h"
#include "Services/Options/ModelManager.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/Support/Console.h"

#include <QPointer>

namespace {
// The test against this is strict: 86400 seconds after the stored time still belongs to the old
// window, 86401 opens a new one.
constexpr qint64 WindowSeconds = 86400;
}

HomeViewModel::HomeViewModel(UserDefaultService &userDefault, RemoteConfigManager &remoteConfig,
                             ModelManager &modelManager, NetworkTimeService &networkTime, APIClient &apiClient,
                             QObject *parent)
    : BaseViewModel(parent)
    , userDefault(userDefault)
    , m_remoteConfig(remoteConfig)
    , m_modelManager(modelManager)
    , m_networkTime(networkTime)
    , m_apiClient(apiClient)
{
}

void HomeViewModel::requestTimeAndRefresh(std::function<void(bool)> completion)
{
    QPointer<HomeViewModel> self(this);
    // The answer may come after the view model is gone; then there is neither a refresh nor a
    // completion call.
    m_networkTime.requestTime(this, [self, completion](const Result<qint64> &answer) {
        if (self)
            self->refreshDailyUsage(answer, completion);
    });
}

void HomeViewModel::refreshDailyUsage(const Result<qint64> &answer, std::function<void(bool)> completion)
{
    // Queued on the view model itself: dropped if it is gone by then.
    QMetaObject::invokeMethod(
        this, [this, answer, completion] { applyRefresh(answer, completion); }, Qt::QueuedConnection);
}

void HomeViewModel::applyRefresh(const Result<qint64> &answer, const std::function<void(bool)> &completion)
{
    // Without a network time the stored window and count stay as they are, and the completion gets
    // false.
    if (!answer.ok()) {
        Console::line(QStringLiteral("LOG TIME: ERROR: ") + answer.error().description);
        if (completion)
            completion(false);
        return;
    }
    const qint64 now = answer.value();
    const qint64 stored = userDefault.dailyUsage.get().time;
    Console::line(QStringLiteral("LOG TIME: REAL TIME: %1").arg(now));
    Console::line(QStringLiteral("LOG TIME: USER TIME OLD: %1").arg(stored));
    Console::line(QStringLiteral("LOG TIME: : %1").arg(Saturating::sub(now, stored)));

    // Zero stands for no window yet. It starts now with the count kept, and the difference tested
    // below becomes 0, so no reset follows.
    if (stored == 0)
        userDefault.dailyUsage.change([now](DailyUsageModel &m) { m.time = now; });

    // The boundary itself stays in the old window; a clock behind the window keeps it.
    if (Saturating::sub(now, userDefault.dailyUsage.get().time) > WindowSeconds) {
        userDefault.dailyUsage.change([now](DailyUsageModel &m) { m.time = now; });
        userDefault.dailyUsage.change([](DailyUsageModel &m) { m.count = 0; });
        // Comes after the count is zeroed and before the completion, so a caller told true can go
        // straight on to checkUsageLeft.
        m_modelManager.updateUsageLeft();
    }
    Console::line(QStringLiteral("LOG TIME: USER TIME NEW: %1").arg(userDefault.dailyUsage.get().time));
    if (completion)
        completion(true);
}

bool HomeViewModel::checkUsageLeft() const
{
    return m_modelManager.usageLeftPublisher().value() >= 1;
}
