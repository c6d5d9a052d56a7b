#pragma once

#include <QSet>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

// The memory that decodes of outside photos may hold at once, shared by every
// decode in the process (the library sheet's thumbnails, picked photos, the
// command line). A decode reserves what its header says it will need before it
// starts; one that needs more than the whole budget is refused, one that needs
// more than is free right now waits for the decodes ahead of it. The process's
// memory is one resource, so there is one budget for it (shared()), as Qt has
// one global thread pool; tests make budgets of their own.
//
// Waiting is in order of arrival: a large photo is not passed over again and
// again by small ones behind it, and none goes first for its size.
class DecodeBudget
{
public:
    // Enough for a progressive 48 MP photo without chroma subsampling (288 MB
    // of coefficients, plus the decoded picture), not for two at once; a
    // progressive 16384 x 16384 photo (768 MB to 1.5 GB) is refused.
    static constexpr qint64 DefaultBytes = qint64(384) << 20;

    explicit DecodeBudget(qint64 totalBytes = DefaultBytes);
    DecodeBudget(const DecodeBudget &) = delete;
    DecodeBudget &operator=(const DecodeBudget &) = delete;

    [[nodiscard]] static DecodeBudget &shared();

    // Bytes held by one decode, given back when it goes.
    class Reservation
    {
    public:
        Reservation() = default;
        Reservation(Reservation &&other) noexcept;
        Reservation &operator=(Reservation &&other) noexcept;
        ~Reservation();
        [[nodiscard]] qint64 bytes() const { return m_bytes; }
        void release();

    private:
        friend class DecodeBudget;
        Reservation(DecodeBudget *budget, qint64 bytes)
            : m_budget(budget)
            , m_bytes(bytes)
        {
        }
        DecodeBudget *m_budget = nullptr;
        qint64 m_bytes = 0;
    };

    enum class Refusal { tooLarge, cancelled };
    struct Grant
    {
        std::optional<Reservation> reservation;
        Refusal refusal = Refusal::tooLarge; // when there is no reservation
    };

    // Blocks until `bytes` are free (or at once when they already are). Never
    // grants more than the total; `cancelled`, looked at while waiting, ends
    // the wait without a reservation.
    [[nodiscard]] Grant reserve(qint64 bytes, const std::atomic<bool> *cancelled = nullptr);

    [[nodiscard]] qint64 totalBytes() const { return m_total; }
    [[nodiscard]] qint64 reservedBytes() const;
    // The most that was ever reserved at one time: what a test or a benchmark
    // compares with the total.
    [[nodiscard]] qint64 peakReservedBytes() const;
    // How many reservations were granted: the decodes that ran.
    [[nodiscard]] quint64 grantCount() const;
    // Decodes waiting for their turn or their bytes.
    [[nodiscard]] int waitingCount() const;

    // What the user reads about a photo past the budget:
    // "This photo is too large to prepare (progressive, 268 MP)". `kind` says
    // what makes it costly ("progressive" for a JPEG in several scans, else
    // the format's name).
    [[nodiscard]] static QString refusalMessage(const QString &kind, const QSize &size);

private:
    void giveBack(qint64 bytes);
    void advancePastSkipped();

    const qint64 m_total;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_reserved = 0;
    qint64 m_peak = 0;
    quint64 m_grants = 0;
    quint64 m_nextTicket = 0;   // handed to each waiter as it arrives
    quint64 m_servedTicket = 0; // the waiter whose turn it is
    QSet<quint64> m_skipped;    // waiters that gave up before their turn
};

// How one decode runs: the budget it holds its memory from, and the flag that
// stops it once its result is no longer wanted.
struct DecodeConditions
{
    DecodeBudget *budget = nullptr;               // null: DecodeBudget::shared()
    const std::atomic<bool> *cancelled = nullptr; // null: never
};
