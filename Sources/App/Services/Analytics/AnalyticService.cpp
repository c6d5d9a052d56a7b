/*
 * Records usage events in two places: a line on the console and, once a log path is set, a line of
 * JSON in a local file. Both logEvent() overloads write the file through append() first and then
 * print, so the console line still comes out when the file can't be opened. One mutex guards the
 * path and the writing, so events may come from several threads.
 */
#include "Services/Analytics/AnalyticService.h"

#include "Services/Support/Console.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

namespace {
QMutex g_mutex;
QString g_logPath;
} // namespace

QString eventName(Event event)
{
    switch (event) {
    case Event::qv_first_open: return QStringLiteral("qv_first_open");
    }
    // Reached only by a value outside the enum; with no default case, the compiler can warn when a
    // new event has no text.
    return QString();
}

void AnalyticService::configure(const QString &eventLogPath)
{
    QMutexLocker lock(&g_mutex);
    g_logPath = eventLogPath;
}

void AnalyticService::logEvent(Event event)
{
    const QString name = eventName(event);
    append(name, {});
    Console::line(QStringLiteral("EVEN TRACKING: ====> EVEN: ") + name);
}

void AnalyticService::logEvent(const QString &name, const QVariantMap &parameters)
{
    append(name, parameters);
    Console::line(QStringLiteral("EVEN TRACKING: ====> EVEN: ") + name + QStringLiteral(" ====> PARAM: ")
                  + describe(parameters));
}

// Only strings are quoted: count = 3 and tone = "fun" print as ["count": 3, "tone": "fun"].
QString AnalyticService::describe(const QVariantMap &parameters)
{
    if (parameters.isEmpty())
        return QStringLiteral("[:]");
    QStringList parts;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        const QVariant &v = it.value();
        const QString value = v.typeId() == QMetaType::QString
                                  ? QLatin1Char('"') + v.toString() + QLatin1Char('"')
                                  : v.toString();
        // Both values go into one arg() call, so a "%2" inside a key is not taken for a
        // placeholder.
        parts << QStringLiteral("\"%1\": %2").arg(it.key(), value);
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void AnalyticService::append(const QString &name, const QVariantMap &parameters)
{
    // Held until the record is written, not just while the path is read, so two records can't mix
    // within a line.
    QMutexLocker lock(&g_mutex);
    if (g_logPath.isEmpty())
        return;
    // Opening for append creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(g_logPath).absolutePath());
    QFile file(g_logPath);
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly))
        return; // analytics never gets in the user's way
    const QJsonObject record{
        {QStringLiteral("event"), name},
        {QStringLiteral("parameters"), QJsonObject::fromVariantMap(parameters)},
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
    };
    // The compact form has no line breaks of its own and escapes those inside strings, which keeps
    // one record to one line.
    file.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
}
