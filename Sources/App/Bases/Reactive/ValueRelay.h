#pragma once

#include "Bases/Reactive/Disposable.h"

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <functional>
#include <map>
#include <memory>

// A value that others watch: it always holds a current value, hands it to every
// new subscriber at once and then every later value. It never ends or fails,
// and values may be put into it from any thread.
//
// subscribe(fn) delivers on the publishing thread. subscribe(context, fn)
// delivers on the context's thread: directly when the value is published there,
// queued otherwise. The context is held weakly: once it is gone nothing is
// delivered to it any more.
template <typename T>
class ValueRelay
{
public:
    using Observer = std::function<void(const T &)>;

    explicit ValueRelay(T initial = T{})
        : m_state(std::make_shared<State>())
    {
        m_state->value = std::move(initial);
    }

    ValueRelay(const ValueRelay &) = delete;
    ValueRelay &operator=(const ValueRelay &) = delete;

    [[nodiscard]] T value() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->value;
    }

    void accept(T value)
    {
        std::map<quint64, Entry> observers;
        {
            QMutexLocker lock(&m_state->mutex);
            m_state->value = value;
            observers = m_state->observers;
        }
        for (auto &[id, entry] : observers)
            deliver(id, entry, value);
    }

    [[nodiscard]] Disposable subscribe(Observer observer) { return add(Entry{std::move(observer), {}, false}); }

    [[nodiscard]] Disposable subscribe(QObject *context, Observer observer)
    {
        return add(Entry{std::move(observer), QPointer<QObject>(context), true});
    }

    [[nodiscard]] int subscriberCount() const
    {
        QMutexLocker lock(&m_state->mutex);
        return int(m_state->observers.size());
    }

private:
    struct Entry
    {
        Observer observer;
        QPointer<QObject> context;
        bool hasContext = false;
    };
    struct State
    {
        mutable QMutex mutex;
        T value{};
        std::map<quint64, Entry> observers;
        quint64 nextId = 1;
    };

    Disposable add(Entry entry)
    {
        quint64 id = 0;
        T current;
        {
            QMutexLocker lock(&m_state->mutex);
            id = m_state->nextId++;
            m_state->observers.emplace(id, entry);
            current = m_state->value;
        }
        deliver(id, entry, current);
        std::weak_ptr<State> weak = m_state;
        return Disposable([weak, id] {
            if (auto state = weak.lock()) {
                QMutexLocker lock(&state->mutex);
                state->observers.erase(id);
            }
        });
    }

    // An observer ended by another one during the same delivery must stay silent.
    [[nodiscard]] bool stillSubscribed(quint64 id) const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->observers.count(id) != 0;
    }

    void deliver(quint64 id, const Entry &entry, const T &value) const
    {
        if (!entry.hasContext) {
            if (stillSubscribed(id))
                entry.observer(value);
            return;
        }
        QObject *context = entry.context.data();
        if (!context)
            return;
        if (context->thread() == QThread::currentThread()) {
            if (stillSubscribed(id))
                entry.observer(value);
            return;
        }
        // Still subscribed when the queued call runs? A disposed binding must stay silent.
        std::weak_ptr<State> weak = m_state;
        auto observer = entry.observer;
        QMetaObject::invokeMethod(
            context,
            [weak, id, observer, value] {
                auto state = weak.lock();
                if (!state)
                    return;
                {
                    QMutexLocker lock(&state->mutex);
                    if (!state->observers.count(id))
                        return;
                }
                observer(value);
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
};
