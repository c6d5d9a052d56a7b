#pragma once

#include "Bases/BaseViewController.h"
#include "Services/Setting/SettingData.h"

#include <QVariantList>
#include <memory>

class Throttle;

// The settings screen: "APP" (the icon picker), "CAPTIONS" (the "Alt text"
// switch: a description of each photo with the captions; which networks get
// a badge), "OUR APPS" and "ABOUT" from the deployment's lists, read once
// when the screen is made, and "SERVICE" (the user's own caption service).
// QML-facing:
// `items` is the list as drawn, headers and rows in order; a row carries its
// section, index, text, image and decoration (hairline, rounded corners).
class SettingViewController : public BaseViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
    Q_PROPERTY(QVariantList items READ items CONSTANT)
    /// The "Alt text" switch, as stored with the writing options.
    Q_PROPERTY(bool altText READ altText NOTIFY altTextChanged)
public:
    enum Section { AppSection = 0, OurAppsSection = 1, AboutSection = 2, ServiceSection = 3, CaptionsSection = 4 };

    // How a row is drawn: a hairline above every row but a section's first;
    // the top corners rounded on the first row, the bottom ones on the last
    // (when it is not also the first); all four on a single row of "APP",
    // "CAPTIONS" and "SERVICE".
    struct RowDecoration
    {
        bool hairline = false;
        bool roundTop = false;
        bool roundBottom = false;
        friend bool operator==(const RowDecoration &, const RowDecoration &) = default;
    };
    [[nodiscard]] static RowDecoration decoration(int section, int row, int rowCount);

    explicit SettingViewController(AppServices &services, QObject *parent = nullptr);
    ~SettingViewController() override;
    [[nodiscard]] QUrl viewSource() const override;
    void viewDidAppear() override;

    [[nodiscard]] const QList<AppModel> &ourApps() const { return m_ourApps; }
    [[nodiscard]] const QList<AboutModel> &abouts() const { return m_abouts; }
    [[nodiscard]] QVariantList items() const;

    Q_INVOKABLE void backTapped();
    Q_INVOKABLE void rowTapped(int section, int row);
    [[nodiscard]] bool altText() const;
    Q_INVOKABLE void setAltText(bool on);

Q_SIGNALS:
    void altTextChanged();

private:
    QList<AppModel> m_ourApps;
    QList<AboutModel> m_abouts;
    std::unique_ptr<Throttle> m_backThrottle;
};
