#pragma once

#include <QByteArray>
#include <QList>

struct HistoryEntry;

// What the history screen asks of the screen that opened it: which photos the
// strip holds now (by upload digest), and to generate a stored entry again
// with them.
class HistoryDelegate
{
public:
    virtual ~HistoryDelegate() = default;
    [[nodiscard]] virtual QList<QByteArray> stripPhotoKeys() const = 0;
    virtual void regenerateFromHistory(const HistoryEntry &entry) = 0;
};
