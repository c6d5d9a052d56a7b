/*
 * Checks the arguments, waits for the configuration and prints its option groups and languages as
 * one JSON object or as aligned text. The session, and the services with it, is created only once
 * the arguments are accepted, so help and usage errors answer without it. Both formats walk the
 * same group table and build the complete result before a single write, which leaves stdout empty
 * when the configuration does not arrive.
 */
#include "App/CommandLine/OptionsCommand.h"

#include "Services/AppServices.h"
#include "App/CommandLine/CommandLine.h"
#include "App/CommandLine/CommandOutput.h"
#include "App/CommandLine/CommandSession.h"
#include "App/CommandLine/WritingOptionFlags.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Support/TerminalText.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace CommandLine {
namespace {
// The longest wait for the configuration, in milliseconds: 30 seconds.
constexpr int ConfigWaitMs = 30000;
} // namespace

int runOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lists the writing options of the configuration, with the ids `quillora caption` takes."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("Output: text (default) or json."),
                                    QStringLiteral("text|json"), QStringLiteral("text"));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Print the app's diagnostics on stderr."));
    parser.addOptions({help, format, verbose});
    // parse() reports a bad option back here, where process() would end the program itself with
    // its own exit code.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "quillora options: %s\n", qPrintable(parser.errorText()));
        return UsageError;
    }
    if (parser.isSet(help)) {
        // The first two lines of Qt's help text, its usage and the description, are cut off
        // because they are written here instead.
        writeOut(QStringLiteral("Usage: quillora options [--format text|json]\n\n%1\n\n")
                     .arg(parser.applicationDescription())
                     .toUtf8()
                 + parser.helpText().section(QLatin1Char('\n'), 2).toUtf8());
        return Success;
    }
    const QString formatName = parser.value(format);
    if (formatName != QLatin1String("text") && formatName != QLatin1String("json")) {
        std::fprintf(stderr, "quillora options: --format takes text or json, not \"%s\"\n", qPrintable(formatName));
        return UsageError;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "quillora options: takes no arguments\n");
        return UsageError;
    }

    CommandSession session(parser.isSet(verbose));
    RemoteConfigManager &config = session.services().remoteConfig();
    // False covers both a timeout and Ctrl+C, so the interruption is asked for separately to give
    // each its exit code.
    if (!session.waitUntil([&config] { return config.didGetConfigPublisher().value(); }, ConfigWaitMs)) {
        if (session.interrupted())
            return Interrupted;
        session.error(QStringLiteral("quillora options: the configuration could not be read"));
        return ServiceFailed;
    }

    const QList<CountryModel> countries = config.countryListPublisher().value();
    if (formatName == QLatin1String("json")) {
        QJsonObject root;
        for (const OptionGroup &g : Groups) {
            QJsonArray list;
            for (const OptionItem &item : optionsOf(config, QString::fromLatin1(g.group)))
                list.append(QJsonObject{{QStringLiteral("id"), item.id},
                                        {QStringLiteral("name"), item.name},
                                        {QStringLiteral("description"), item.description}});
            // A group without options still gets its key, with an empty list. QJsonObject keeps
            // its keys sorted, so the output does not follow the order of the table.
            root.insert(QString::fromLatin1(g.jsonName), list);
        }
        QJsonArray languages;
        for (const CountryModel &c : countries)
            languages.append(QJsonObject{{QStringLiteral("id"), c.id},
                                         {QStringLiteral("name"), c.name},
                                         {QStringLiteral("language"), c.language}});
        root.insert(QStringLiteral("languages"), languages);
        writeOut(TerminalText::inertJson(QJsonDocument(root).toJson(QJsonDocument::Indented)));
        return Success;
    }

    QString text;
    // The rows are taken by value, so they can be cleaned in place without touching the caller's
    // list.
    const auto section = [&text](const QString &title, QList<QPair<QString, QString>> rows) {
        // The configuration's words, one row each: inert on a terminal.
        for (auto &row : rows)
            row = {TerminalText::inert(row.first, TerminalText::Keep::nothing),
                   TerminalText::inert(row.second, TerminalText::Keep::nothing)};
        // Measured after the cleaning, which may change a length. With ids of 3 and 8 characters
        // the width is 8: both are padded to 10, and after the indent of 2 the second column
        // starts at offset 12 in each row.
        qsizetype width = 0;
        for (const auto &row : rows)
            width = std::max(width, row.first.size());
        text += title + QLatin1Char('\n');
        for (const auto &row : rows)
            text += QStringLiteral("  ") + row.first.leftJustified(width + 2) + row.second + QLatin1Char('\n');
        text += QLatin1Char('\n');
    };
    for (const OptionGroup &g : Groups) {
        QList<QPair<QString, QString>> rows;
        // An option without a description shows its name alone, with no dangling dash.
        for (const OptionItem &item : optionsOf(config, QString::fromLatin1(g.group)))
            rows.append({item.id, item.description.isEmpty() ? item.name
                                                             : item.name + QStringLiteral(" — ") + item.description});
        section(QStringLiteral("%1 (--%2)").arg(QString::fromLatin1(g.title), QString::fromLatin1(g.flag)), rows);
    }
    QList<QPair<QString, QString>> rows;
    for (const CountryModel &c : countries)
        rows.append({c.id, c.name + QStringLiteral(" — ") + c.language});
    // Added even when there are no languages, so the text is never empty when its last line break
    // is chopped.
    section(QStringLiteral("Languages (--language)"), rows);
    text.chop(1); // one blank line between sections, none at the end
    writeOut(text.toUtf8());
    return Success;
}

} // namespace CommandLine
