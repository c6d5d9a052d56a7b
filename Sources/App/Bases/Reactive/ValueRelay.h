#pragma once

#include "Bases/Reactive/Disposable.h"

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// A value that others watch: it always holds a current value, hands it to every
// new subscriber and then every later value. It never ends or fails, and values
// may be put into it from any thread.
//
// Order: every subscriber sees the relay's values in the order they were
// published and ends on the last one. Publications are numbered under the lock
// and delivered by one thread at a time, in that order: a value published
// while another is being delivered (by an observer, or from another thread)
// waits in line and is delivered right after it, by whichever thread is
// delivering. A subscriber that would be handed a value older than one it has
// already seen (a queued delivery overtaken by a direct one) skips it.
//
// subscribe(fn) delivers on the delivering thread, which is the publishing
// thread unless another thread was delivering at that moment. A new
// subscriber gets the current value at once, unless a delivery is under way:
// then it gets it in line, before any later value. subscribe(context, fn)
// delivers on the context's thread: directly when the delivery runs there,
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
        {
            QMutexLocker lock(&m_state->mutex);
            m_state->value = value;
            const quint64 sequence = ++m_state->sequence;
            m_state->pending.push_back(Pending{sequence, std::move(value), 0});
            if (m_state->delivering)
                return; // the thread delivering now takes it in turn
            m_state->delivering = true;
        }
        drain(m_state);
    }

    [[nodiscard]] Disposable subscribe(Observer observer)
    {
        return add(std::make_shared<Entry>(Entry{std::move(observer), {}, false, 0, false}));
    }

    [[nodiscard]] Disposable subscribe(QObject *context, Observer observer)
    {
        return add(std::make_shared<Entry>(Entry{std::move(observer), QPointer<QObject>(context), true, 0, false}));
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
        // The newest value handed over; guarded by the state's mutex.
        quint64 lastSequence = 0;
        bool seen = false;
    };
    struct Pending
    {
        quint64 sequence = 0;
        T value{};
        quint64 onlyFor = 0; // a new subscriber's first value; 0: everyone
    };
    struct State
    {
        mutable QMutex mutex;
        T value{};
        quint64 sequence = 0;
        std::map<quint64, std::shared_ptr<Entry>> observers;
        std::deque<Pending> pending;
        bool delivering = false;
        quint64 nextId = 1;
    };
    using StatePtr = std::shared_ptr<State>;

    Disposable add(std::shared_ptr<Entry> entry)
    {
        quint64 id = 0;
        {
            QMutexLocker lock(&m_state->mutex);
            id = m_state->nextId++;
            m_state->observers.emplace(id, entry);
            m_state->pending.push_back(Pending{m_state->sequence, m_state->value, id});
            if (!m_state->delivering) {
                m_state->delivering = true;
                lock.unlock();
                drain(m_state);
            }
        }
        std::weak_ptr<State> weak = m_state;
        return Disposable([weak, id] {
            if (auto state = weak.lock()) {
                QMutexLocker lock(&state->mutex);
                state->observers.erase(id);
            }
        });
    }

    // Delivers what is waiting, oldest first, until nothing is left. Only one
    // thread at a time runs this; the lock is never held around an observer.
    static void drain(const StatePtr &state)
    {
        for (;;) {
            Pending next;
            std::vector<std::pair<quint64, std::shared_ptr<Entry>>> targets;
            {
                QMutexLocker lock(&state->mutex);
                if (state->pending.empty()) {
                    state->delivering = false;
                    return;
                }
                next = std::move(state->pending.front());
                state->pending.pop_front();
                if (next.onlyFor != 0) {
                    const auto it = state->observers.find(next.onlyFor);
                    if (it != state->observers.end())
                        targets.emplace_back(*it);
                } else {
                    targets.assign(state->observers.begin(), state->observers.end());
                }
            }
            for (const auto &[id, entry] : targets)
                deliver(state, id, entry, next.sequence, next.value);
        }
    }

    // Takes the value for the entry unless it was ended meanwhile or has
    // already seen a newer one.
    [[nodiscard]] static bool claim(const StatePtr &state, quint64 id, Entry &entry, quint64 sequence)
    {
        QMutexLocker lock(&state->mutex);
        if (!state->observers.count(id) || (entry.seen && sequence <= entry.lastSequence))
            return false;
        entry.lastSequence = sequence;
        entry.seen = true;
        return true;
    }

    static void deliver(const StatePtr &state, quint64 id, const std::shared_ptr<Entry> &entry, quint64 sequence,
                        const T &value)
    {
        if (entry->hasContext) {
            QObject *context = entry->context.data();
            if (!context)
                return;
            if (context->thread() != QThread::currentThread()) {
                // Whether it still wants it is decided when the queued call runs.
                std::weak_ptr<State> weak = state;
                QMetaObject::invokeMethod(
                    context,
                    [weak, id, entry, sequence, value] {
                        const auto alive = weak.lock();
                        if (alive && claim(alive, id, *entry, sequence))
                            entry->observer(value);
                    },
                    Qt::QueuedConnection);
                return;
            }
        }
        if (claim(state, id, *entry, sequence))
            entry->observer(value);
    }

    StatePtr m_state;
};
