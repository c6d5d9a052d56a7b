#pragma once

#include "Bases/BaseViewController.h"
#include "Services/Captions/CaptionLength.h"

#include <QVariantList>
#include <memory>

class CaptionNetworks;
class Throttle;

// Settings → CAPTIONS → "Networks": every network of the configuration's
// table as a checklist row (name, how it counts, whether it gets a badge),
// and on a network whose limit is the server's (Mastodon) a number field for
// the user's own server limit. QML-facing: `rows`, one map per network
// {id, name, detail, shown, userLimit, limit, defaultLimit, ownLimit}.
class NetworksViewController : public BaseViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
    /// The checklist, in table order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
public:
    explicit NetworksViewController(AppServices &services, QObject *parent = nullptr);
    ~NetworksViewController() override;
    [[nodiscard]] QUrl viewSource() const override;
    void viewDidAppear() override;

    [[nodiscard]] QVariantList rows() const;
    // How a network counts, as its row says it: "2,200 characters · at most 5 hashtags · alt text 1,000".
    [[nodiscard]] static QString detailText(const CaptionLength::Network &network);

    Q_INVOKABLE void setShown(const QString &id, bool shown);
    // The text of a server-limit field: empty goes back to the default; a
    // whole number from 1 to CaptionNetworks::MaxUserLimit is taken. Says
    // whether the text was taken.
    Q_INVOKABLE bool setServerLimit(const QString &id, const QString &text);
    Q_INVOKABLE void backTapped();

Q_SIGNALS:
    void rowsChanged();

private:
    CaptionNetworks &m_networks;
    std::unique_ptr<Throttle> m_backThrottle;
};
