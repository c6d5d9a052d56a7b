// Writes the app's stored files over and over until it is killed: the
// settings, the configuration cache, the key file and (when a fourth path is
// given) the caption history, each value a step of
// one counter with a long tail, so a half-written file cannot pass for a
// whole one. Prints "ready" once every file has been written once.
#include "Services/CaptionService/FileSecretStore.h"
#include "Services/History/HistoryStore.h"
#include "Services/RemoteConfig/Client/ConfigCache.h"
#include "Services/Settings/UserDefaultService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>
#include <optional>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    UserDefaultService prefs(args[1]);
    const ConfigCache cache(args[2]);
    FileSecretStore secrets(args[3]);
    const QString tail(4096, QLatin1Char('x'));
    std::optional<HistoryStore> history;
    if (args.size() > 4) {
        history.emplace(args[4]);
        if (!history->open())
            return 3;
    }
    for (qint64 i = 1;; ++i) {
        prefs.idLogo.set(QStringLiteral("step-%1-").arg(i) + tail);
        prefs.dailyUsage.set(DailyUsageModel{i, i});
        cache.saveActive(ConfigEntries{{QStringLiteral("step"), QString::number(i)},
                                       {QStringLiteral("tail"), QString::number(i) + tail}});
        QEventLoop loop;
        secrets.write(QStringLiteral("service-key"), QStringLiteral("key-%1-").arg(i) + tail,
                      [&loop](const SecretStore::Answer &) { loop.quit(); });
        loop.exec();
        if (history) {
            // A new generation (which may drop the oldest), then an edit of it.
            HistoryEntry entry;
            entry.context = QStringLiteral("step-%1").arg(i);
            entry.photos = {HistoryPhoto{QByteArray(2048, char(i)), QByteArray::number(i)}};
            for (int c = 0; c < 3; ++c)
                entry.captions.append(HistoryCaption{QStringLiteral("step-%1-%2-").arg(i).arg(c) + tail, {}, false});
            const std::optional<qint64> id = history->save(entry);
            if (!id || !history->setEditedText(*id, 1, QStringLiteral("edit-%1-").arg(i) + tail))
                return 4;
        }
        if (i == 1) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
