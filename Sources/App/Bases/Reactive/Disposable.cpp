/*
 * Holds the ending of a subscription in a move-only handle that runs it at most once, and gathers
 * handles in a bag that ends them in the order added.
 */
#include "Bases/Reactive/Disposable.h"

#include <QObject>

Disposable::Disposable(std::function<void()> dispose)
    : m_dispose(std::move(dispose))
{
}

Disposable::Disposable(Disposable &&other) noexcept
    : m_dispose(std::exchange(other.m_dispose, {}))
{
}

Disposable &Disposable::operator=(Disposable &&other) noexcept
{
    if (this != &other) {
        // The subscription held so far must end first, or it would run on without a handle.
        dispose();
        m_dispose = std::exchange(other.m_dispose, {});
    }
    return *this;
}

void Disposable::dispose()
{
    // Emptied before the call, so disposing again from inside the callback does nothing.
    if (auto fn = std::exchange(m_dispose, {}))
        fn();
}

void Disposable::disposed(DisposeBag &bag)
{
    bag.add(std::move(*this));
}

DisposeBag::~DisposeBag()
{
    dispose();
}

void DisposeBag::add(Disposable disposable)
{
    if (!disposable.isDisposed())
        m_items.push_back(std::move(disposable));
}

void DisposeBag::add(const QMetaObject::Connection &connection)
{
    if (connection)
        m_items.emplace_back([connection] { QObject::disconnect(connection); });
}

void DisposeBag::dispose()
{
    auto items = std::exchange(m_items, {});
    for (auto &item : items)
        item.dispose();
}
