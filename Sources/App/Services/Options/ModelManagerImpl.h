/*
 * Holds the relays behind the option and usage publishers, and the references to the settings and
 * the remote configuration that feed them. The publishers return references to members, so they
 * are valid only as long as this object.
 */
#pragma once

#include "Services/Options/ModelManager.h"

#include <QObject>

class RemoteConfigManager;
class UserDefaultService;

class ModelManagerImpl final : public QObject, public ModelManager
{
    Q_OBJECT
public:
    ModelManagerImpl(UserDefaultService &userDefault, RemoteConfigManager &remoteConfig, QObject *parent = nullptr);

    ValueRelay<QString> &updateOptionTonePublisher() override { return m_tone; }
    ValueRelay<QString> &updateOptionTargetAudiencesPublisher() override { return m_audience; }
    ValueRelay<QString> &updateOptionLanguagePublisher() override { return m_language; }
    ValueRelay<qint64> &usageLeftPublisher() override { return m_usageLeft; }

    void updateTone(const QString &id) override;
    void updateTargetAudience(const QString &id) override;
    void updateLanguage(const QString &id) override;
    void updateUsageLeft() override;

private:
    /* Both services are borrowed, not owned: they must outlive this object, and the constructor
       already reads from them. */
    UserDefaultService &m_userDefault;
    RemoteConfigManager &m_remoteConfig;
    ValueRelay<QString> m_tone;
    ValueRelay<QString> m_audience;
    ValueRelay<QString> m_language;
    ValueRelay<qint64> m_usageLeft;
};
