#include "Services/Options/ModelManagerImpl.h"

#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/Support/Console.h"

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
    const qint64 left = limit - used >= 1 ? limit - used : 0; // never negative
    Console::line(QStringLiteral("LOG USAGE LEFT: %1 - %2").arg(left).arg(used));
    m_usageLeft.accept(left);
}
