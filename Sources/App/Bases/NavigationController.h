#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class BaseViewController;
class QQmlEngine;
class QQuickItem;

// The app's one navigation stack. It owns the screens on it: a screen that
// leaves the stack is released. The QML host (NavigationHost.qml) draws the
// stack with a StackView; without a host (unit tests) transitions complete at
// once.
class NavigationController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(bool navigationBarHidden READ isNavigationBarHidden NOTIFY navigationBarHiddenChanged)
    Q_PROPERTY(bool interactivePopEnabled READ isInteractivePopEnabled NOTIFY interactivePopEnabledChanged)
    Q_PROPERTY(QObject *topViewController READ topObject NOTIFY stackChanged)
public:
    explicit NavigationController(QQmlEngine *engine = nullptr, QObject *parent = nullptr);
    ~NavigationController() override;

    void push(BaseViewController *controller, bool animated);
    // Replaces the whole stack; screens no longer on it are released.
    void setViewControllers(const QList<BaseViewController *> &controllers, bool animated);

    // Presents a screen as a bottom sheet over the stack, leaving
    // `sheetTopInset` (fixed points) of the window above it. One sheet at a
    // time: a second request while one is up is refused (and released). The
    // sheet has a screen's life cycle and is released once it is gone, whether
    // the app dismissed it or the user did (drag down, tap outside, Escape).
    void present(BaseViewController *controller, qreal sheetTopInset, bool animated);
    void dismissPresented(bool animated);
    [[nodiscard]] BaseViewController *presentedViewController() const { return m_presented.data(); }

    [[nodiscard]] QList<BaseViewController *> viewControllers() const;
    [[nodiscard]] BaseViewController *topViewController() const;
    [[nodiscard]] int depth() const { return int(m_stack.size()); }

    [[nodiscard]] bool isNavigationBarHidden() const { return m_navigationBarHidden; }
    void setNavigationBarHidden(bool hidden);
    [[nodiscard]] bool isInteractivePopEnabled() const { return m_interactivePopEnabled; }
    void setInteractivePopEnabled(bool enabled);

    // Called by the QML host.
    Q_INVOKABLE void attachHost(QQuickItem *host);
    Q_INVOKABLE void transitionFinished();
    Q_INVOKABLE void popViewController(bool animated = true);
    // The sheet host: the sheet is fully up / has gone.
    Q_INVOKABLE void sheetDidOpen();
    Q_INVOKABLE void sheetDidClose();

Q_SIGNALS:
    void stackChanged();
    void navigationBarHiddenChanged();
    void interactivePopEnabledChanged();
    // For the QML host.
    void pushItem(QQuickItem *item, bool animated);
    void replaceItems(const QList<QQuickItem *> &items, bool animated);
    void popItem(bool animated);
    void presentSheet(QQuickItem *item, qreal sheetTopInset, bool animated);
    void dismissSheet(bool animated);
    void presentedChanged();
    // A transition ended or a sheet went: what the screens let go of is freed.
    void settled();

private:
    [[nodiscard]] QObject *topObject() const;
    [[nodiscard]] QSizeF hostSize() const;
    void prepare(BaseViewController *controller, QSizeF size);
    void finishTransition();
    void release(const QList<BaseViewController *> &controllers);

    QQmlEngine *m_engine;
    QPointer<QQuickItem> m_host;
    QList<QPointer<BaseViewController>> m_stack;
    QList<BaseViewController *> m_leaving;
    QPointer<BaseViewController> m_appearing;
    QPointer<BaseViewController> m_presented;
    bool m_sheetShown = false; // the host has the sheet on screen
    bool m_navigationBarHidden = true;
    bool m_interactivePopEnabled = true;
};
