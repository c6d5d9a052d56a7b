/*
 * Collects what a time client answers to one caller, so that a test can count the answers and
 * check their values and threads.
 */
#pragma once

#include "Services/NetworkTime/NetworkTimeClient.h"

#include <QMutex>
#include <QThread>
#include <vector>

// What one caller is answered, and on which thread. Answers for a context on
// another thread arrive there, hence the lock.
class Answers
{
public:
    // The callback keeps a bare pointer to this object, which must therefore outlive any request
    // it is handed to.
    NetworkTimeClient::Answer recorder()
    {
        return [this](const Result<QDateTime> &result) {
            QMutexLocker lock(&m_mutex);
            m_results.push_back(result);
            m_threads.push_back(QThread::currentThread());
        };
    }
    [[nodiscard]] int count() const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_results.size());
    }
    // Returns a copy, usable after the lock is released; an index past the end throws.
    [[nodiscard]] Result<QDateTime> at(int i) const
    {
        QMutexLocker lock(&m_mutex);
        return m_results.at(i);
    }
    [[nodiscard]] QThread *threadOf(int i) const
    {
        QMutexLocker lock(&m_mutex);
        return m_threads.at(i);
    }

private:
    mutable QMutex m_mutex;
    // Filled together under the lock, so an index means the same answer in both lists.
    std::vector<Result<QDateTime>> m_results;
    std::vector<QThread *> m_threads;
};

inline QString describe(const Result<QDateTime> &result)
{
    return result.ok() ? result.value().toString(Qt::ISODateWithMs) : result.error().description;
}
