#pragma once

#include "Bases/BaseViewController.h"

#include <QStringList>
#include <memory>

class Throttle;

// "Change App Icon": the three alternate icons in a grid, the stored choice
// (or the first) selected, "Select" applying the selected one through the
// platform and storing it as idLogo only when that worked.
class LogoViewController : public BaseViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
    Q_PROPERTY(QStringList appIconShowList READ appIconShowList CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool isTallScreen READ isTallScreen CONSTANT)
public:
    explicit LogoViewController(AppServices &services, QObject *parent = nullptr);
    ~LogoViewController() override;
    [[nodiscard]] QUrl viewSource() const override;
    void viewDidAppear() override;

    [[nodiscard]] static QStringList appIconUseList();
    [[nodiscard]] static QStringList appIconShowList();
    [[nodiscard]] QString iconPicked() const { return m_iconPicked; }
    [[nodiscard]] int selectedIndex() const { return int(appIconUseList().indexOf(m_iconPicked)); }
    [[nodiscard]] bool isTallScreen() const { return m_isTallScreen; }

    // A grid item's side for a root view `rootWidth` wide laid out with the width factor k.
    [[nodiscard]] static qreal itemSide(qreal rootWidth, qreal k, bool tallScreen);
    Q_INVOKABLE qreal itemSide(qreal rootWidth, qreal k) const;

    Q_INVOKABLE void itemTapped(int index);
    Q_INVOKABLE void selectTapped();
    Q_INVOKABLE void backTapped();

Q_SIGNALS:
    void selectedIndexChanged();

protected:
    void setupViews() override;

private:
    void apply();

    QString m_iconPicked;
    bool m_isTallScreen;
    std::unique_ptr<Throttle> m_selectThrottle, m_backThrottle;
};
