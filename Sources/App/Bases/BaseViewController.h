#pragma once

#include "Bases/Reactive/Disposable.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class AppServices;
class NavigationController;
class Platform;
class QQmlEngine;
class QQuickItem;

// Base of every screen. A screen is a C++ controller with a QML view; the
// navigation container creates the view on first display and drives the life
// cycle:
//   view loaded   -> background colour, navigation bar hidden, setupViews(), setupRx()
//   will appear   -> localize()
//   did appear    -> back-swipe switched off
//   released      -> "========= Deinit <description>"
// Overrides call the base first. Bindings live in disposeBag and end with the screen.
class BaseViewController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by the app")
public:
    // Screens are built by the composition root, which hands over its services
    // and, from them, the platform the screen's alerts go to. The base itself
    // knows the services only by name.
    template <class Services>
    explicit BaseViewController(Services &services, QObject *parent = nullptr)
        : BaseViewController(services, services.platform(), parent)
    {
    }
    BaseViewController(AppServices &services, Platform &platform, QObject *parent);
    ~BaseViewController() override;

    // The QML file that draws this screen; the base draws an empty screen.
    [[nodiscard]] virtual QUrl viewSource() const;

    [[nodiscard]] QQuickItem *view() const { return m_view; }
    // Drops the view while the whole controller still stands, so no binding of
    // the view ever sees a half-destroyed controller. Called before release.
    void destroyView();
    [[nodiscard]] bool isViewLoaded() const { return m_viewLoaded; }
    [[nodiscard]] NavigationController *navigationController() const;
    [[nodiscard]] QString description() const;

    // Life cycle, driven by the navigation container (or a test).
    void loadViewIfNeeded(QQmlEngine *engine, QSizeF size);
    virtual void viewWillAppear();
    virtual void viewDidAppear();

    // Shows another screen as a bottom sheet over this one (see
    // NavigationController::present), and takes this screen away when it is
    // itself a sheet.
    void present(BaseViewController *sheet, qreal sheetTopInset, bool animated = true);
    void dismiss(bool animated = true);

    // Alerts over this screen, one "Yes" button that only closes them.
    void showAlert(const QString &title, const QString &message);
    void showNotification(const QString &message);

    void setNavigationController(NavigationController *navigation);

protected:
    virtual void viewDidLoad();
    virtual void setupViews();
    virtual void setupRx();
    virtual void localize();

    AppServices &services;
    DisposeBag disposeBag;

private:
    Platform &m_platform;
    QQuickItem *m_view = nullptr;
    bool m_viewLoaded = false;
    QPointer<NavigationController> m_navigation;
    QString m_description;
};
