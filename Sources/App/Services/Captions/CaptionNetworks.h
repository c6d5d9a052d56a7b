#pragma once

#include "Bases/Reactive/Disposable.h"
#include "Services/Captions/CaptionLength.h"

#include <QObject>

class RemoteConfigManager;
class UserDefaultService;

// The networks as this user sees them: the configuration's table, the user's
// own limit where a network's limit is their server's (Mastodon), and which
// of them get a badge. Holds nothing itself: the table is the configuration's,
// the choices are stored settings.
class CaptionNetworks : public QObject
{
    Q_OBJECT
public:
    // A server limit the user may set: some servers allow far more than 500.
    static constexpr qint64 MaxUserLimit = 1'000'000;

    CaptionNetworks(UserDefaultService &userDefault, RemoteConfigManager &remoteConfig, QObject *parent = nullptr);

    // Every network in table order, with the user's limits in place.
    [[nodiscard]] QList<CaptionLength::Network> all() const;
    // The ones that get a badge, in table order.
    [[nodiscard]] QList<CaptionLength::Network> shown() const;
    [[nodiscard]] bool isShown(const QString &id) const;
    void setShown(const QString &id, bool shown);
    // The user's limit for a network whose limit is the server's; 0: none set.
    [[nodiscard]] qint64 userLimit(const QString &id) const;
    // 0 (or below) goes back to the table's limit; above MaxUserLimit is refused.
    bool setUserLimit(const QString &id, qint64 limit);

Q_SIGNALS:
    // The table or a choice changed: badges are to be counted again.
    void changed();

private:
    UserDefaultService &m_userDefault;
    RemoteConfigManager &m_remoteConfig;
    DisposeBag m_bag;
};
