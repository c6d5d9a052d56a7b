/*
 * Lists the caption networks with a summary of their rules, and lets the user show or hide each
 * one and enter a limit of their own. rows() is built afresh on each read from the remote table
 * and CaptionNetworks, with nothing cached here. The setters only pass changes to m_networks; its
 * changed signal is forwarded as rowsChanged, which tells the view to read the rows again.
 */
#include "Views/Networks/NetworksViewController.h"

#include "Bases/NavigationController.h"
#include "Bases/Reactive/Throttle.h"
#include "Services/AppServices.h"
#include "Services/Captions/CaptionNetworks.h"
#include "Services/Generation/HomeViewModel.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"

#include <QLocale>
#include <QStringList>

NetworksViewController::NetworksViewController(AppServices &services, QObject *parent)
    : BaseViewController(services, parent)
    , m_networks(services.captionNetworks())
    , m_backThrottle(std::make_unique<Throttle>(services.scheduler(), ThrottleWindow::Tap, this))
{
    connect(&m_networks, &CaptionNetworks::changed, this, &NetworksViewController::rowsChanged);
}

NetworksViewController::~NetworksViewController() = default;

QUrl NetworksViewController::viewSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillora/NetworksView.qml"));
}

void NetworksViewController::viewDidAppear()
{
    BaseViewController::viewDidAppear();
    services.homeViewModel().requestTimeAndRefresh();
}

QString NetworksViewController::detailText(const CaptionLength::Network &network)
{
    using CaptionLength::Counting;
    // The default locale formats the numbers, so 2200 reads "2,200" in US English.
    const QLocale locale;
    const auto number = [&locale](int n) { return locale.toString(n); };
    QStringList parts;
    // The main limit with its unit comes first. After it, a zero, false or empty field adds no
    // part: a limit of 300 graphemes with maxBytes 3000 and nothing else set gives "300 characters
    // · 3,000 bytes".
    switch (network.counting) {
    case Counting::twitterWeighted:
        parts << tr("%1 characters, most scripts and emoji count 2").arg(number(network.limit));
        break;
    case Counting::utf8Bytes: parts << tr("%1 bytes").arg(number(network.limit)); break;
    case Counting::graphemes:
    case Counting::codePoints: parts << tr("%1 characters").arg(number(network.limit)); break;
    }
    if (network.maxBytes > 0)
        parts << tr("%1 bytes").arg(number(network.maxBytes));
    if (network.emojiAsUtf8Bytes)
        parts << tr("emoji count their bytes");
    if (network.linkLength > 0)
        parts << tr("links count %1").arg(number(network.linkLength));
    if (network.maxHashtags > 0)
        parts << tr("at most %1 hashtags").arg(number(network.maxHashtags));
    if (network.maxLinks > 0)
        parts << tr("at most %1 links").arg(number(network.maxLinks));
    if (!network.forbidden.isEmpty()) {
        QStringList characters;
        // Each character is listed on its own: a forbidden text of "<>" gives "no < or >".
        for (const QChar c : network.forbidden)
            characters << QString(c);
        parts << tr("no %1").arg(characters.join(tr(" or ")));
    }
    if (network.titleLimit > 0)
        parts << tr("title %1").arg(number(network.titleLimit));
    if (network.altTextLimit > 0)
        parts << tr("alt text %1").arg(number(network.altTextLimit));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QVariantList NetworksViewController::rows() const
{
    QVariantList out;
    const QList<CaptionLength::Network> table = services.remoteConfig().networkLimitsPublisher().value();
    // The two lists are paired by index below, so all() has to keep the table's order for
    // defaultLimit to belong to the right network. Past the table's end the applied limit stands
    // in.
    const QList<CaptionLength::Network> applied = m_networks.all();
    for (qsizetype i = 0; i < applied.size(); ++i) {
        const CaptionLength::Network &network = applied[i];
        // Zero is what setServerLimit() passes on for an emptied field, so it reads back as an
        // empty text instead of "0".
        const qint64 own = m_networks.userLimit(network.id);
        out.append(QVariantMap{{QStringLiteral("id"), network.id},
                               {QStringLiteral("name"), network.name},
                               {QStringLiteral("detail"), detailText(network)},
                               {QStringLiteral("shown"), m_networks.isShown(network.id)},
                               {QStringLiteral("userLimit"), network.userLimit},
                               {QStringLiteral("limit"), network.limit},
                               {QStringLiteral("defaultLimit"), i < table.size() ? table[i].limit : network.limit},
                               {QStringLiteral("ownLimit"), own > 0 ? QString::number(own) : QString()}});
    }
    return out;
}

void NetworksViewController::setShown(const QString &id, bool shown)
{
    m_networks.setShown(id, shown);
}

bool NetworksViewController::setServerLimit(const QString &id, const QString &text)
{
    const QString trimmed = text.trimmed();
    // Blank input clears the user's limit; 0 is reserved for this, which is why a typed "0" is
    // refused below.
    if (trimmed.isEmpty())
        return m_networks.setUserLimit(id, 0);
    bool ok = false;
    // The whole text must be a number: "12a", "5.5" or a value too large for 64 bits leaves ok
    // false, and the limit set before stays.
    const qint64 limit = trimmed.toLongLong(&ok);
    if (!ok || limit < 1)
        return false;
    // No upper bound is checked here; the answer of setUserLimit() is passed back to the view.
    return m_networks.setUserLimit(id, limit);
}

void NetworksViewController::backTapped()
{
    // The throttle keeps a quick double tap from popping two screens. Without a navigation
    // controller the tap does nothing.
    m_backThrottle->push([this] {
        if (auto *navigation = navigationController())
            navigation->popViewController(true);
    });
}
