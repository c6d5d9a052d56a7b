/*
 * Keeps a stack of screens and at most one sheet, and asks a host to show each change through
 * signals. A stack change updates m_stack, tells the new top that it will appear and parks removed
 * screens in m_leaving. When the host calls transitionFinished(), the parked screens are freed and
 * the new top learns that it did appear. A sheet has its own path, completed by sheetDidOpen() and
 * sheetDidClose(). Without a host the closing steps run at once.
 */
#include "Bases/NavigationController.h"

#include "Bases/BaseViewController.h"

#include <QQuickItem>
#include <algorithm>

NavigationController::NavigationController(QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
}

NavigationController::~NavigationController()
{
    m_host.clear();
    if (BaseViewController *sheet = m_presented.data()) {
        m_presented.clear();
        sheet->destroyView();
        delete sheet;
    }
    // The screens are copied out and m_stack is emptied first, so a call back into this object
    // during teardown finds no screen that is being deleted.
    auto stack = viewControllers();
    m_stack.clear();
    for (auto *c : std::exchange(m_leaving, {})) {
        c->destroyView();
        delete c;
    }
    // Top first, as a stack unwinds.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        (*it)->destroyView();
        delete *it;
    }
}

QList<BaseViewController *> NavigationController::viewControllers() const
{
    // A screen deleted elsewhere leaves a null entry in m_stack. It is skipped here, so this list
    // can be shorter than depth().
    QList<BaseViewController *> result;
    for (const auto &c : m_stack)
        if (c)
            result.append(c.data());
    return result;
}

BaseViewController *NavigationController::topViewController() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.last().data();
}

QObject *NavigationController::topObject() const
{
    return topViewController();
}

void NavigationController::setNavigationBarHidden(bool hidden)
{
    if (m_navigationBarHidden == hidden)
        return;
    m_navigationBarHidden = hidden;
    Q_EMIT navigationBarHiddenChanged();
}

void NavigationController::setInteractivePopEnabled(bool enabled)
{
    if (m_interactivePopEnabled == enabled)
        return;
    m_interactivePopEnabled = enabled;
    Q_EMIT interactivePopEnabledChanged();
}

void NavigationController::attachHost(QQuickItem *host)
{
    m_host = host;
}

QSizeF NavigationController::hostSize() const
{
    // Without a host this is an invalid size, -1 by -1.
    return m_host ? m_host->size() : QSizeF();
}

void NavigationController::prepare(BaseViewController *controller, QSizeF size)
{
    controller->setParent(this);
    controller->setNavigationController(this);
    controller->loadViewIfNeeded(m_host ? m_engine : nullptr, size);
}

void NavigationController::push(BaseViewController *controller, bool animated)
{
    if (!controller || m_stack.contains(controller))
        return;
    prepare(controller, hostSize());
    m_stack.append(controller);
    Q_EMIT stackChanged();
    controller->viewWillAppear();
    // Held weakly, so viewDidAppear() is skipped if the screen is gone when the transition ends.
    m_appearing = controller;
    if (m_host && controller->view())
        Q_EMIT pushItem(controller->view(), animated);
    else
        finishTransition();
}

void NavigationController::setViewControllers(const QList<BaseViewController *> &controllers, bool animated)
{
    // Only old screens absent from the new list leave: going from [A, B] to [B, C] parks A and
    // keeps B.
    QList<BaseViewController *> leaving;
    for (auto *old : viewControllers())
        if (!controllers.contains(old))
            leaving.append(old);
    m_stack.clear();
    for (auto *c : controllers) {
        prepare(c, hostSize());
        m_stack.append(c);
    }
    m_leaving += leaving;
    Q_EMIT stackChanged();
    BaseViewController *top = topViewController();
    // A top still waiting for viewDidAppear() has already had viewWillAppear() and is not told
    // twice.
    if (top && top != m_appearing) {
        top->viewWillAppear();
        m_appearing = top;
    }
    if (m_host) {
        QList<QQuickItem *> items;
        for (auto *c : controllers)
            if (c->view())
                items.append(c->view());
        Q_EMIT replaceItems(items, animated);
    } else {
        finishTransition();
    }
}

void NavigationController::popViewController(bool animated)
{
    // The last remaining screen cannot be popped.
    if (m_stack.size() < 2)
        return;
    BaseViewController *leaving = m_stack.takeLast().data();
    if (leaving)
        m_leaving.append(leaving);
    Q_EMIT stackChanged();
    BaseViewController *top = topViewController();
    if (top) {
        top->viewWillAppear();
        m_appearing = top;
    }
    if (m_host)
        Q_EMIT popItem(animated);
    else
        finishTransition();
}

void NavigationController::transitionFinished()
{
    finishTransition();
}

void NavigationController::finishTransition()
{
    // Screens that left are released only once their view is off screen.
    release(std::exchange(m_leaving, {}));
    // Cleared before the call, so a push made inside viewDidAppear() can record its own screen
    // without losing it.
    if (BaseViewController *appearing = m_appearing.data()) {
        m_appearing.clear();
        appearing->viewDidAppear();
    }
    Q_EMIT settled();
}

void NavigationController::release(const QList<BaseViewController *> &controllers)
{
    for (auto *c : controllers) {
        c->destroyView();
        delete c;
    }
}

void NavigationController::present(BaseViewController *controller, qreal sheetTopInset, bool animated)
{
    if (!controller)
        return;
    // A refused controller is deleted only if it is neither on the stack nor the current sheet;
    // one already in use stays alive.
    if (m_presented || m_stack.contains(controller)) {
        if (!m_stack.contains(controller) && controller != m_presented.data())
            delete controller; // refused: it never showed
        return;
    }
    // A host 800 high with an inset of 50 gives the sheet 750. The height never drops below zero,
    // even without a host.
    const QSizeF size = hostSize();
    prepare(controller, QSizeF(size.width(), std::max<qreal>(0, size.height() - sheetTopInset)));
    m_presented = controller;
    Q_EMIT presentedChanged();
    controller->viewWillAppear();
    if (m_host && controller->view()) {
        m_sheetShown = true;
        Q_EMIT presentSheet(controller->view(), sheetTopInset, animated);
    } else {
        controller->viewDidAppear();
    }
}

void NavigationController::dismissPresented(bool animated)
{
    if (!m_presented)
        return;
    if (m_sheetShown)
        Q_EMIT dismissSheet(animated); // released when the host says it is gone
    else
        sheetDidClose();
}

void NavigationController::sheetDidOpen()
{
    if (BaseViewController *sheet = m_presented.data())
        sheet->viewDidAppear();
}

void NavigationController::sheetDidClose()
{
    m_sheetShown = false;
    // Cleared before the signal and the release, so listeners already see no sheet. A repeated
    // call finds null and stops.
    BaseViewController *sheet = m_presented.data();
    m_presented.clear();
    if (!sheet)
        return;
    Q_EMIT presentedChanged();
    release({sheet});
    Q_EMIT settled();
}
