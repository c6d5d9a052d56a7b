/*
 * Stores each picked id in the saved caption options and hands it to the matching relay, and
 * derives the generations left from the configured daily limit and the stored usage count. The
 * store comes first, so a subscriber that reads the saved options when its relay fires finds the
 * new id there. The usage figure moves only when updateUsageLeft runs, so code that changes the
 * count or the limit has to call it.
 */
#include "Services/Options/ModelManagerImpl.h"

#include "Bases/Saturating.h"

#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/Support/Console.h"

#include <algorithm>

ModelManagerImpl::ModelManagerImpl(UserDefaultService &userDefault, RemoteConfigManager &remoteConfig,
                                   QObject *parent)
    : QObject(parent)
    , m_userDefault(userDefault)
    , m_remoteConfig(remoteConfig)
{
    // Subscribers must never see an unset value.
    updateUsageLeft();
}

void ModelManagerImpl::updateTone(const QString &id)
{
    m_userDefault.captionOption.change([&id](CaptionOptionModel &m) { m.toneId = id; });
    m_tone.accept(id);
}

void ModelManagerImpl::updateTargetAudience(const QString &id)
{
    m_userDefault.captionOption.change([&id](CaptionOptionModel &m) { m.targetAudienceId = id; });
    m_audience.accept(id);
}

void ModelManagerImpl::updateLanguage(const QString &id)
{
    m_userDefault.captionOption.change([&id](CaptionOptionModel &m) { m.countryId = id; });
    m_language.accept(id);
}

void ModelManagerImpl::updateUsageLeft()
{
    const qint64 limit = m_remoteConfig.usageConfigPublisher().value().daily_limit;
    const qint64 used = m_userDefault.dailyUsage.get().count;
    // A count outside 0...limit (a hand-edited file) counts as the nearest end of it.
    const qint64 counted = std::clamp<qint64>(used, 0, std::max<qint64>(limit, 0));
    // With limit 5, a count of 7 is taken as 5 and leaves 0, while -2 is taken as 0 and leaves 5.
    // A limit of -1 gives -1 - 0, which the outer max lifts to 0; the inner max above keeps
    // clamp's upper bound from falling below its lower one, which would be undefined behaviour.
    const qint64 left = std::max<qint64>(Saturating::sub(limit, counted), 0); // never negative
    // Logs the stored count before clamping, so an out-of-range value stays visible.
    Console::line(QStringLiteral("LOG USAGE LEFT: %1 - %2").arg(left).arg(used));
    m_usageLeft.accept(left);
}
