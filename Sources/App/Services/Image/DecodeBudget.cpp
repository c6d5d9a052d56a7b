/*
 * Shares a fixed number of bytes among threads, serving requests strictly in order of arrival.
 * Each request takes a ticket and waits until that ticket is served and its bytes fit; the
 * Reservation it gets returns the bytes when released or destroyed. Counters and tickets are
 * guarded by one mutex. A Reservation keeps a plain pointer to its budget, so the budget must
 * outlive it.
 */
#include "Services/Image/DecodeBudget.h"

#include <chrono>
#include <cmath>
#include <utility>

DecodeBudget::DecodeBudget(qint64 totalBytes)
    : m_total(totalBytes)
{
}

DecodeBudget &DecodeBudget::shared()
{
    static DecodeBudget budget;
    return budget;
}

// The source is left without a budget, so the bytes are given back once only.
DecodeBudget::Reservation::Reservation(Reservation &&other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
{
}

DecodeBudget::Reservation &DecodeBudget::Reservation::operator=(Reservation &&other) noexcept
{
    if (this != &other) {
        // The bytes held so far go back before the members are overwritten, or they would stay
        // reserved for good.
        release();
        m_budget = std::exchange(other.m_budget, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

DecodeBudget::Reservation::~Reservation()
{
    release();
}

void DecodeBudget::Reservation::release()
{
    // Clearing the pointer first makes a second release, or the destructor after a release, do
    // nothing.
    if (DecodeBudget *budget = std::exchange(m_budget, nullptr))
        budget->giveBack(std::exchange(m_bytes, 0));
}

DecodeBudget::Grant DecodeBudget::reserve(qint64 bytes, const std::atomic<bool> *cancelled)
{
    bytes = std::max<qint64>(bytes, 0);
    // Such a request could never fit and would hold up everyone behind it, so it is refused before
    // taking a ticket.
    if (bytes > m_total)
        return {std::nullopt, Refusal::tooLarge};
    std::unique_lock lock(m_mutex);
    const quint64 ticket = m_nextTicket++;
    // The waiter whose turn it is goes when its bytes are free; the others
    // wait behind it. A cancelled waiter passes its turn on.
    const auto mayGo = [&] { return ticket == m_servedTicket && m_reserved + bytes <= m_total; };
    while (!mayGo()) {
        if (cancelled && cancelled->load()) {
            // A ticket given up early is remembered until its turn comes. With 5 being served and
            // 6 cancelled, granting 5 moves the turn to 6 and then straight on to 7.
            if (ticket == m_servedTicket)
                ++m_servedTicket;
            else
                m_skipped.insert(ticket);
            advancePastSkipped();
            m_changed.notify_all();
            return {std::nullopt, Refusal::cancelled};
        }
        // Cancellation is looked at now and then; the decodes it waits for
        // take far longer than that.
        m_changed.wait_for(lock, std::chrono::milliseconds(20));
    }
    ++m_servedTicket;
    advancePastSkipped();
    m_reserved += bytes;
    m_peak = std::max(m_peak, m_reserved);
    ++m_grants;
    // The next ticket may fit beside this one, so its waiter is woken now and not only when bytes
    // come back.
    m_changed.notify_all();
    return {Reservation(this, bytes), Refusal::tooLarge};
}

void DecodeBudget::advancePastSkipped()
{
    while (m_skipped.remove(m_servedTicket))
        ++m_servedTicket;
}

void DecodeBudget::giveBack(qint64 bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_reserved -= bytes;
    }
    m_changed.notify_all();
}

qint64 DecodeBudget::reservedBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_reserved;
}

qint64 DecodeBudget::peakReservedBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_peak;
}

quint64 DecodeBudget::grantCount() const
{
    std::lock_guard lock(m_mutex);
    return m_grants;
}

int DecodeBudget::waitingCount() const
{
    std::lock_guard lock(m_mutex);
    // Granted tickets are already behind m_servedTicket. With 8 next, 5 served and 6 skipped, 3 -
    // 1 = 2 are waiting.
    return int(m_nextTicket - m_servedTicket) - int(m_skipped.size());
}

QString DecodeBudget::refusalMessage(const QString &kind, const QSize &size)
{
    // Multiplying as double keeps large sides from overflowing int; 16384 x 16384 gives 268.
    const qint64 megapixels = std::llround(double(size.width()) * size.height() / 1e6);
    return QStringLiteral("This photo is too large to prepare (%1, %2 MP)").arg(kind).arg(megapixels);
}
