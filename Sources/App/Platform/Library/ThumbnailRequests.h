#pragma once

#include <QSet>
#include <atomic>
#include <mutex>

// The library sheet's thumbnail requests under way, so that closing the sheet
// can stop them all: each request's cancel flag is here from when it is made
// until it goes. Shared by the image provider (which the QML engine owns) and
// the sheet's model; safe from any thread.
class ThumbnailRequests
{
public:
    void add(std::atomic<bool> *cancelled);
    void remove(std::atomic<bool> *cancelled);
    // Sets every flag: decodes stop at their next row or read, and requests
    // not yet started end at once.
    void cancelAll();
    [[nodiscard]] int count() const;

private:
    mutable std::mutex m_mutex;
    QSet<std::atomic<bool> *> m_flags;
};
