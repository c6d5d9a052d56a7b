/*
 * Merges the configured network table with the user's stored choices on every call, so there is no
 * merged copy to go stale. all() lays the user's limits over the table, shown() filters that
 * result, and isShown() searches the filtered list. The setters write the stored setting first and
 * emit changed() afterwards, so a listener that reads back sees the new choice.
 */
#include "Services/Captions/CaptionNetworks.h"

#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"

CaptionNetworks::CaptionNetworks(UserDefaultService &userDefault, RemoteConfigManager &remoteConfig,
                                 QObject *parent)
    : QObject(parent)
    , m_userDefault(userDefault)
    , m_remoteConfig(remoteConfig)
{
    m_bag.add(m_remoteConfig.networkLimitsPublisher().subscribe(
        this, [this](const QList<CaptionLength::Network> &) { Q_EMIT changed(); }));
}

QList<CaptionLength::Network> CaptionNetworks::all() const
{
    const NetworkChoiceModel choice = m_userDefault.networkChoice.get();
    QList<CaptionLength::Network> table = m_remoteConfig.networkLimitsPublisher().value();
    for (CaptionLength::Network &network : table) {
        // The range is checked again on reading, which also keeps the cast to int within bounds. A
        // stored 5000 replaces a table limit of 500 only in a row that has userLimit set.
        const qint64 own = choice.limits.value(network.id, 0);
        if (network.userLimit && own > 0 && own <= MaxUserLimit)
            network.limit = int(own);
    }
    return table;
}

QList<CaptionLength::Network> CaptionNetworks::shown() const
{
    const NetworkChoiceModel choice = m_userDefault.networkChoice.get();
    QList<CaptionLength::Network> result;
    for (const CaptionLength::Network &network : all())
        if (choice.shown.value(network.id, network.shownByDefault))
            result.append(network);
    return result;
}

bool CaptionNetworks::isShown(const QString &id) const
{
    for (const CaptionLength::Network &network : shown())
        if (network.id == id)
            return true;
    return false;
}

void CaptionNetworks::setShown(const QString &id, bool shown)
{
    // Compares with the effective state, defaults included: confirming a default stores nothing
    // and emits nothing.
    if (isShown(id) == shown)
        return;
    m_userDefault.networkChoice.change([&](NetworkChoiceModel &m) { m.shown.insert(id, shown); });
    Q_EMIT changed();
}

qint64 CaptionNetworks::userLimit(const QString &id) const
{
    return m_userDefault.networkChoice.get().limits.value(id, 0);
}

bool CaptionNetworks::setUserLimit(const QString &id, qint64 limit)
{
    if (limit > MaxUserLimit)
        return false;
    if (limit < 0)
        limit = 0;
    if (userLimit(id) == limit)
        return true;
    m_userDefault.networkChoice.change([&](NetworkChoiceModel &m) {
        // An absent entry already reads as 0 in userLimit(), so going back to the table's limit
        // removes the entry.
        if (limit == 0)
            m.limits.remove(id);
        else
            m.limits.insert(id, limit);
    });
    Q_EMIT changed();
    return true;
}
