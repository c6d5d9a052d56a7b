#pragma once

#include <QMutex>
#include <QStringList>

// Captures the app's console lines for as long as it lives (one at a time).
// Other log output passes through to the previous handler.
class ConsoleSpy
{
public:
    ConsoleSpy();
    ~ConsoleSpy();
    ConsoleSpy(const ConsoleSpy &) = delete;
    ConsoleSpy &operator=(const ConsoleSpy &) = delete;

    [[nodiscard]] QStringList lines() const;
    // Lines that start with the prefix, in order.
    [[nodiscard]] QStringList linesStartingWith(const QString &prefix) const;
    [[nodiscard]] int indexOf(const QString &line) const;
    void clear();

private:
    friend void consoleSpyHandler(QtMsgType, const QMessageLogContext &, const QString &);
    mutable QMutex m_mutex;
    QStringList m_lines;
};
