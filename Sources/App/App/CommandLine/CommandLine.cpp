/*
 * Picks a command by the first argument, creates a windowless application object and passes the
 * remaining arguments to that command's function, whose result becomes the exit code.
 */
#include "App/CommandLine/CommandLine.h"

#include "App/CommandLine/CaptionCommand.h"
#include "App/CommandLine/OptionsCommand.h"

#include <QCoreApplication>
#include <cstring>

namespace CommandLine {

bool isCommand(int argc, char **argv)
{
    // argc is tested first, so argv[1] is not compared when no argument was given.
    return argc >= 2 && (std::strcmp(argv[1], "caption") == 0 || std::strcmp(argv[1], "options") == 0);
}

int run(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QT_STRINGIFY(QUILLORA_VERSION)));

    QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.takeAt(1); // the parser sees "quillora --option … PHOTO…"
    if (command == QLatin1String("options"))
        return runOptions(arguments);
    return runCaption(arguments);
}

} // namespace CommandLine
