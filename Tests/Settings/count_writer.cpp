// Counts in the preferences as the app does after each generation: N changes
// in place of the allowance count, each one a read-modify-write of the file.
#include "Services/Settings/UserDefaultService.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    UserDefaultService prefs(args[1]);
    const int times = args[2].toInt();
    for (int i = 0; i < times; ++i)
        prefs.dailyUsage.change([](DailyUsageModel &m) { ++m.count; });
    return 0;
}
