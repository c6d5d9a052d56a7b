/*
 * Turns the deployment's two lists and a few fixed entries into one flat list for QML, and turns
 * taps back into actions. items gives each row its section and index; rowTapped takes such a pair
 * and looks it up in the same lists. Those are filled in the constructor and not changed
 * afterwards, which lets items be a constant property. The "Alt text" value is not held here but
 * read from and written to the shared user defaults.
 */
#include "Views/Setting/SettingViewController.h"

#include "Bases/NavigationController.h"
#include "Bases/Reactive/Throttle.h"
#include "Platform/Platform.h"
#include "Services/AppServices.h"
#include "Services/Mail/MailController.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/Support/Console.h"
#include "Services/Generation/HomeViewModel.h"
#include "Views/Logo/LogoViewController.h"
#include "Views/Networks/NetworksViewController.h"
#include "Views/Service/CaptionServiceViewController.h"

#include <QPointer>

SettingViewController::SettingViewController(AppServices &services, QObject *parent)
    : BaseViewController(services, parent)
    , m_backThrottle(std::make_unique<Throttle>(services.scheduler(), ThrottleWindow::Tap, this))
{
    // Read once; a missing or faulty list leaves its section with the header only.
    const DeploymentSettings &deployment = services.deployment();
    if (const auto bytes = SettingData::read(deployment.appListUrl))
        m_ourApps = SettingData::decodeApps(*bytes).value_or(QList<AppModel>());
    if (const auto bytes = SettingData::read(deployment.aboutListUrl))
        m_abouts = SettingData::decodeAbouts(*bytes).value_or(QList<AboutModel>());
}

// Defined here because the header only declares Throttle, and unique_ptr needs the full type to
// delete it.
SettingViewController::~SettingViewController() = default;

QUrl SettingViewController::viewSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillora/SettingView.qml"));
}

void SettingViewController::viewDidAppear()
{
    BaseViewController::viewDidAppear();
    // Asked on each appearance, so the time and allowance are also renewed on coming back from a
    // screen pushed from here.
    services.homeViewModel().requestTimeAndRefresh();
}

SettingViewController::RowDecoration SettingViewController::decoration(int section, int row, int rowCount)
{
    RowDecoration d;
    d.hairline = row > 0;
    d.roundTop = row == 0;
    // Of three rows, the first gets round top corners, the second only a hairline, the third a
    // hairline and round bottom corners. A lone row is both first and last: in the three sections
    // named here it is rounded all over, while in "OUR APPS" and "ABOUT" it keeps square bottom
    // corners.
    d.roundBottom = (row == rowCount - 1 && row > 0) ||
                    ((section == AppSection || section == CaptionsSection || section == ServiceSection) && rowCount == 1);
    return d;
}

QVariantList SettingViewController::items() const
{
    QVariantList out;
    // A header carries no section or row, only its kind and title.
    const auto header = [&out](const QString &title) {
        out.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("header")}, {QStringLiteral("title"), title}});
    };
    // The count must be the section's full number of rows, since the decoration finds the last row
    // by it.
    const auto row = [&out](int section, int index, int count, const QString &icon, const QString &text) {
        const RowDecoration d = decoration(section, index, count);
        // The one row drawn as a switch; rowTapped treats the same pair, captions section and row
        // 0, as the toggle, so the two must change together.
        const bool isSwitch = section == CaptionsSection && index == 0;
        out.append(QVariantMap{{QStringLiteral("kind"), section == OurAppsSection ? QStringLiteral("app")
                                                        : isSwitch                ? QStringLiteral("switch")
                                                                                  : QStringLiteral("about")},
                               {QStringLiteral("section"), section},
                               {QStringLiteral("row"), index},
                               {QStringLiteral("icon"), icon},
                               {QStringLiteral("text"), text},
                               {QStringLiteral("hairline"), d.hairline},
                               {QStringLiteral("roundTop"), d.roundTop},
                               {QStringLiteral("roundBottom"), d.roundBottom}});
    };
    header(tr("APP"));
    row(AppSection, 0, 1, QStringLiteral("icon_setting_star"), tr("Change app icon"));
    // Sections appear in the order of these calls, not of their enum numbers: CaptionsSection is 4
    // but comes second.
    header(tr("CAPTIONS"));
    row(CaptionsSection, 0, 2, QStringLiteral("icon_setting_alt_text"), tr("Alt text"));
    row(CaptionsSection, 1, 2, QStringLiteral("icon_setting_networks"), tr("Networks"));
    header(tr("OUR APPS"));
    for (int i = 0; i < m_ourApps.size(); ++i)
        row(OurAppsSection, i, int(m_ourApps.size()), m_ourApps[i].thumb, m_ourApps[i].name);
    header(tr("ABOUT"));
    for (int i = 0; i < m_abouts.size(); ++i)
        row(AboutSection, i, int(m_abouts.size()), m_abouts[i].icon, m_abouts[i].name);
    header(tr("SERVICE"));
    row(ServiceSection, 0, 1, QStringLiteral("icon_setting_service"), tr("Caption service"));
    return out;
}

bool SettingViewController::altText() const
{
    return services.userDefault().captionOption.get().isAltText;
}

void SettingViewController::setAltText(bool on)
{
    // Setting the value it already has writes nothing and emits nothing, so a view that echoes the
    // value back cannot start a loop.
    if (altText() == on)
        return;
    // Changes one field in place and leaves the other writing options as they are.
    services.userDefault().captionOption.change([on](CaptionOptionModel &m) { m.isAltText = on; });
    Q_EMIT altTextChanged();
}

void SettingViewController::backTapped()
{
    m_backThrottle->push([this] {
        if (auto *navigation = navigationController())
            navigation->popViewController(true);
    });
}

void SettingViewController::rowTapped(int section, int row)
{
    Platform &platform = services.platform();
    if (section == AppSection) {
        if (auto *navigation = navigationController())
            navigation->push(new LogoViewController(services), true);
        return;
    }
    if (section == CaptionsSection) {
        // Toggles from the stored value; altTextChanged then lets the view follow. Any other row
        // of this section opens the networks screen.
        if (row == 0)
            setAltText(!altText());
        else if (auto *navigation = navigationController())
            navigation->push(new NetworksViewController(services), true);
        return;
    }
    if (section == ServiceSection) {
        if (auto *navigation = navigationController())
            navigation->push(new CaptionServiceViewController(services), true);
        return;
    }
    // The index comes from QML, so it is checked before the list is read. A bad one falls through
    // to the next test, which returns because the section is not "ABOUT".
    if (section == OurAppsSection && row >= 0 && row < m_ourApps.size()) {
        platform.presentStoreProduct(m_ourApps[row].id, [](const std::optional<QString> &error) {
            // No value means no error and nothing is logged; an error with empty text is logged as
            // "Unknown error".
            if (error)
                Console::line(QStringLiteral("Error loading product: ") + (error->isEmpty() ? QStringLiteral("Unknown error") : *error));
        });
        return;
    }
    if (section != AboutSection || row < 0 || row >= m_abouts.size())
        return;
    const QString link = m_abouts[row].link;
    // Entries without a link are built-in actions told apart by position: the first row shares the
    // public page, any other writes to support. Reordering the deployment's list can therefore
    // change what such a row does.
    if (link.isEmpty()) {
        if (row == 0)
            platform.presentShareSheet(services.deployment().publicPageUrl.toString());
        else
            services.mailController().sendFeedback(services.deployment().supportEmail);
        return;
    }
    // An in-app browser takes web pages only, and pages compiled into the app;
    // the list is deployment data, so file:, javascript: and the like do nothing.
    const QUrl url(link, QUrl::StrictMode);
    // An entry without a scheme, such as a bare host name, gives an empty string here, matches
    // none of the three and opens nothing.
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("qrc")))
        platform.openInAppBrowser(url);
}
