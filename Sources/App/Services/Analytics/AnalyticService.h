#pragma once

#include <QString>
#include <QVariantMap>

// The events the app sends; the raw value is the text sent.
enum class Event { qv_first_open };

[[nodiscard]] QString eventName(Event event);

// A thin analytics wrapper. Events are appended as JSON lines to a local event
// log (configure() names the file) and announced on the console.
class AnalyticService
{
public:
    // Where events go from now on; an empty path keeps only the console line.
    static void configure(const QString &eventLogPath);

    static void logEvent(Event event);
    static void logEvent(const QString &name, const QVariantMap &parameters);

    // The printed form of a parameter dictionary: ["key": value, …], keys sorted.
    static QString describe(const QVariantMap &parameters);

private:
    static void append(const QString &name, const QVariantMap &parameters);
};
