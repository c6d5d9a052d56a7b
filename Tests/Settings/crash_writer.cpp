// Writes the app's stored files over and over until it is killed: the
// settings, the configuration cache and the key file, each value a step of
// one counter with a long tail, so a half-written file cannot pass for a
// whole one. Prints "ready" once every file has been written once.
#include "Services/CaptionService/FileSecretStore.h"
#include "Services/RemoteConfig/Client/ConfigCache.h"
#include "Services/Settings/UserDefaultService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>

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
    for (qint64 i = 1;; ++i) {
        prefs.idLogo.set(QStringLiteral("step-%1-").arg(i) + tail);
        prefs.dailyUsage.set(DailyUsageModel{i, i});
        cache.saveActive(ConfigEntries{{QStringLiteral("step"), QString::number(i)},
                                       {QStringLiteral("tail"), QString::number(i) + tail}});
        QEventLoop loop;
        secrets.write(QStringLiteral("service-key"), QStringLiteral("key-%1-").arg(i) + tail,
                      [&loop](const SecretStore::Answer &) { loop.quit(); });
        loop.exec();
        if (i == 1) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
