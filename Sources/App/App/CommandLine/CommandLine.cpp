#include "App/CommandLine/CommandLine.h"

#include "Services/AppServices.h"
#include "Services/History/HistoryRecorder.h"
#include "App/CommandLine/CommandSession.h"
#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/Generation/APIClient.h"
#include "Services/Generation/CaptionGenerator.h"
#include "Services/Generation/GenerationErrors.h"
#include "Services/Image/PhotoPreparation.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/Support/Console.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstring>
#include <optional>

namespace CommandLine {
namespace {

constexpr int ConfigWaitMs = 30000;
constexpr int KeyWaitMs = 10000;
constexpr int TimeWaitMs = 30000;
// The client's own transfer timeout ends a stalled request; this only guards
// against a completion that never comes.
constexpr int GenerationWaitMs = 15 * 60 * 1000;

const char *const ExitCodesHelp =
    "Exit codes:\n"
    "  0    success\n"
    "  2    usage error, or a photo that cannot be read (which one and why)\n"
    "  3    the caption service failed (HTTP status and the service's message,\n"
    "       or the network error), or the configuration could not be read\n"
    "  4    the daily allowance is used up (nothing was sent)\n"
    "  5    no network time (the allowance is counted against it)\n"
    "  6    the service's reply held no caption list\n"
    "  130  interrupted (Ctrl+C): the request in flight is dropped, nothing counted\n"
    "With --each, every photo is tried (until the allowance is used up or there is no\n"
    "network time) and the first non-zero code is the exit code.\n";

void writeOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// What a command line gives for one of the app's writing options.
struct OptionGroup
{
    const char *flag;       // command-line option
    const char *group;      // the configuration's writing-option group
    const char *title;      // heading of `quillora options`
    const char *jsonName;   // key of `quillora options --format json`
};
const OptionGroup Groups[] = {
    {"length", "length_option", "Lengths", "lengths"},
    {"mood", "tone_option", "Moods", "moods"},
    {"audience", "audience_option", "Audiences", "audiences"},
};

QList<OptionItem> optionsOf(RemoteConfigManager &config, const QString &group)
{
    for (const WritingOptionModel &g : config.writingOptionPublisher().value()) {
        if (g.id == group)
            return g.data;
    }
    return {};
}

bool hasOption(RemoteConfigManager &config, const QString &group, const QString &id)
{
    const QList<OptionItem> items = optionsOf(config, group);
    return std::any_of(items.begin(), items.end(), [&id](const OptionItem &item) { return item.id == id; });
}

bool hasCountry(RemoteConfigManager &config, const QString &id)
{
    const QList<CountryModel> countries = config.countryListPublisher().value();
    return std::any_of(countries.begin(), countries.end(), [&id](const CountryModel &c) { return c.id == id; });
}

std::optional<bool> onOff(const QString &text)
{
    if (text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("off"))
        return false;
    return std::nullopt;
}

// Why a photo on the command line cannot be used.
QString unreadableReason(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("no such file");
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    if (!info.isReadable())
        return QStringLiteral("permission denied");
    return QStringLiteral("not a complete picture in a format Quillora reads (JPEG, PNG, WebP, HEIF, GIF, BMP)");
}

// ---------------------------------------------------------------------------
// quillora options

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
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "quillora options: %s\n", qPrintable(parser.errorText()));
        return UsageError;
    }
    if (parser.isSet(help)) {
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
            root.insert(QString::fromLatin1(g.jsonName), list);
        }
        QJsonArray languages;
        for (const CountryModel &c : countries)
            languages.append(QJsonObject{{QStringLiteral("id"), c.id},
                                         {QStringLiteral("name"), c.name},
                                         {QStringLiteral("language"), c.language}});
        root.insert(QStringLiteral("languages"), languages);
        writeOut(QJsonDocument(root).toJson(QJsonDocument::Indented));
        return Success;
    }

    QString text;
    const auto section = [&text](const QString &title, const QList<QPair<QString, QString>> &rows) {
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
        for (const OptionItem &item : optionsOf(config, QString::fromLatin1(g.group)))
            rows.append({item.id, item.description.isEmpty() ? item.name
                                                             : item.name + QStringLiteral(" — ") + item.description});
        section(QStringLiteral("%1 (--%2)").arg(QString::fromLatin1(g.title), QString::fromLatin1(g.flag)), rows);
    }
    QList<QPair<QString, QString>> rows;
    for (const CountryModel &c : countries)
        rows.append({c.id, c.name + QStringLiteral(" — ") + c.language});
    section(QStringLiteral("Languages (--language)"), rows);
    text.chop(1); // one blank line between sections, none at the end
    writeOut(text.toUtf8());
    return Success;
}

// ---------------------------------------------------------------------------
// quillora caption

// The service answered with success, but not with a chat reply the client
// reads (not JSON, no choice): the reply, not the service, failed.
bool isUnreadableReply(const Error &error)
{
    return error.domain == GenerationErrors::decoding(QString()).domain || error == APIClient::noDataError();
}

enum class Format { text, json, jsonl };

struct CaptionRequest
{
    QString context;
    CaptionOptionModel options;
    Format format = Format::text;
    bool each = false;
    QStringList photos;
};

// One generation's end, as it is printed.
struct Generated
{
    int code = Success;
    QStringList photos;
    QStringList captions;
    QString model;
    QString message; // why it failed
};

QJsonObject toJson(const Generated &g)
{
    QJsonObject object{{QStringLiteral("photos"), QJsonArray::fromStringList(g.photos)}};
    if (g.code == Success) {
        object.insert(QStringLiteral("captions"), QJsonArray::fromStringList(g.captions));
        object.insert(QStringLiteral("model"), g.model);
    } else {
        object.insert(QStringLiteral("error"),
                      QJsonObject{{QStringLiteral("code"), g.code}, {QStringLiteral("message"), g.message}});
    }
    return object;
}

class CaptionRun
{
public:
    CaptionRun(CommandSession &session, CaptionRequest request)
        : m_session(session)
        , m_request(std::move(request))
        , m_config(session.services().remoteConfig())
        , m_generator(session.services().captionGenerator())
    {
    }

    int run()
    {
        QList<QStringList> batches;
        if (m_request.each) {
            for (const QString &photo : m_request.photos)
                batches.append({photo});
        } else {
            batches.append(m_request.photos);
        }

        int firstFailure = Success;
        QJsonArray collected;
        for (int i = 0; i < batches.size(); ++i) {
            const Generated result = generate(batches[i], i, int(batches.size()));
            if (result.code == Interrupted)
                return Interrupted;
            if (result.code != Success) {
                m_session.error(QStringLiteral("quillora caption: %1").arg(result.message));
                if (firstFailure == Success)
                    firstFailure = result.code;
            }
            print(result, collected);
            // Without an allowance or a clock, no later photo can do better.
            if (result.code == AllowanceUsedUp || result.code == NoNetworkTime)
                break;
        }
        if (m_request.format == Format::json) {
            if (m_request.each)
                writeOut(QJsonDocument(collected).toJson(QJsonDocument::Indented));
            else if (!collected.isEmpty())
                writeOut(QJsonDocument(collected.first().toObject()).toJson(QJsonDocument::Indented));
        }
        return firstFailure;
    }

private:
    void print(const Generated &result, QJsonArray &collected) const
    {
        switch (m_request.format) {
        case Format::json:
            if (result.code == Success || m_request.each)
                collected.append(toJson(result));
            return;
        case Format::jsonl:
            if (result.code == Success || m_request.each)
                writeOut(QJsonDocument(toJson(result)).toJson(QJsonDocument::Compact) + '\n');
            return;
        case Format::text: {
            if (result.code != Success)
                return;
            QString text;
            for (QString caption : result.captions) {
                // One caption per line: its own line breaks become spaces.
                caption.replace(QLatin1String("\r\n"), QLatin1String(" "));
                caption.replace(QLatin1Char('\n'), QLatin1Char(' '));
                caption.replace(QLatin1Char('\r'), QLatin1Char(' '));
                if (m_request.each)
                    text += result.photos.value(0) + QLatin1Char('\t');
                text += caption + QLatin1Char('\n');
            }
            writeOut(text.toUtf8());
            return;
        }
        }
    }

    Generated generate(const QStringList &photos, int index, int total)
    {
        Generated result;
        result.photos = photos;

        // The photos, prepared exactly as a pick in the app prepares them.
        const LimitConfigModel limits = m_config.limitConfigPublisher().value();
        QElapsedTimer clock;
        clock.start();
        QList<JpegDataUrl> links;
        QList<PhotoModel> prepared;
        for (const QString &photo : photos) {
            if (m_request.each)
                m_session.progress(QStringLiteral("[%1/%2] %3").arg(index + 1).arg(total).arg(photo));
            else
                m_session.progress(QStringLiteral("Preparing %1").arg(photo));
            const std::optional<PhotoModel> one =
                PhotoPreparation::prepare(photo, double(limits.maxWidth), double(limits.maxHeight));
            if (!one) {
                result.code = UsageError;
                result.message = QStringLiteral("%1: %2").arg(photo, unreadableReason(photo));
                return result;
            }
            links.append(one->link);
            prepared.append(*one);
        }
        const qint64 preparedMs = clock.elapsed();

        // The allowance, against network time, as the app checks it.
        bool answered = false;
        bool haveTime = false;
        m_generator.requestTimeAndRefresh([&](bool ok) {
            answered = true;
            haveTime = ok;
            m_session.wake();
        });
        if (!m_session.waitUntil([&] { return answered; }, TimeWaitMs) && m_session.interrupted())
            return interrupted(result);
        if (!haveTime) {
            result.code = NoNetworkTime;
            result.message = QStringLiteral("no network time: Quillora counts the daily allowance against network "
                                            "time; check the connection and try again");
            return result;
        }
        if (!m_generator.checkUsageLeft()) {
            result.code = AllowanceUsedUp;
            const qint64 renews = m_session.services().userDefault().dailyUsage.get().time + 86400;
            result.message = QStringLiteral("the daily allowance is used up; it renews at %1")
                                 .arg(QDateTime::fromSecsSinceEpoch(renews).toString(Qt::ISODate));
            return result;
        }

        // One request with every photo; counted when captions come back.
        m_session.progress(QStringLiteral("Writing captions with %1 photo(s)…").arg(photos.size()));
        clock.restart();
        std::optional<GenerationOutcome> outcome;
        m_generator.generate(m_request.context, m_request.options, links, [&](const GenerationOutcome &o) {
            outcome = o;
            m_session.wake();
        });
        if (!m_session.waitUntil([&] { return outcome.has_value(); }, GenerationWaitMs)) {
            if (m_session.interrupted())
                return interrupted(result);
            result.code = ServiceFailed;
            result.message = QStringLiteral("the caption service did not answer");
            return result;
        }
        Console::line(QStringLiteral("CLI TIMING: prepare %1 ms, request %2 ms").arg(preparedMs).arg(clock.elapsed()));
        result.model = outcome->model;
        switch (outcome->status) {
        case GenerationOutcome::Status::captions:
            for (const DescriptionItem &item : outcome->captions.data)
                result.captions.append(item.describe);
            // Into the app's history when the app keeps one here; the command
            // never starts a history of its own.
            if (QFileInfo::exists(m_session.services().historyPath()))
                m_session.services().historyRecorder().record(m_request.context, m_request.options, prepared,
                                                              outcome->captions, outcome->model,
                                                              QStringLiteral("command line"));
            return result;
        case GenerationOutcome::Status::serviceFailed:
            if (outcome->error && isUnreadableReply(*outcome->error)) {
                result.code = Undecodable;
                result.message = QStringLiteral("the service's reply could not be read: %1")
                                     .arg(outcome->error->description);
                return result;
            }
            result.code = ServiceFailed;
            result.message = QStringLiteral("the caption service failed: %1")
                                 .arg(outcome->error ? outcome->error->description : QStringLiteral("no answer"));
            return result;
        case GenerationOutcome::Status::undecodable:
            result.code = Undecodable;
            result.message = QStringLiteral("the service's reply held no caption list: %1")
                                 .arg(outcome->error ? outcome->error->description : QString());
            return result;
        }
        return result;
    }

    static Generated interrupted(Generated result)
    {
        result.code = Interrupted;
        return result;
    }

    CommandSession &m_session;
    CaptionRequest m_request;
    RemoteConfigManager &m_config;
    CaptionGenerator &m_generator;
};

QString captionHelp(const QCommandLineParser &parser)
{
    return QStringLiteral("Usage: quillora caption [options] PHOTO...\n\n"
                          "Writes captions for the photos with the app's caption service, configuration and\n"
                          "daily allowance, and prints them on stdout. One generation for all photos (up to\n"
                          "the configured limit), or with --each one generation per photo. Options not given\n"
                          "are the app's stored choices. Progress and errors go to stderr.\n\n")
           + parser.helpText().section(QLatin1Char('\n'), 2)
           + QStringLiteral("\nFormats:\n"
                            "  text   one caption per line (its own line breaks become spaces); with --each,\n"
                            "         each line is the photo, a tab and the caption\n"
                            "  json   {\"captions\":[...],\"model\":...,\"photos\":[...]}; with --each, a list of\n"
                            "         them, a failed photo as {\"error\":{\"code\":...,\"message\":...},\"photos\":[...]}\n"
                            "  jsonl  one such object per line, per generation\n\n")
           + QString::fromLatin1(ExitCodesHelp);
}

int runCaption(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption context(QStringLiteral("context"), QStringLiteral("A few words about the photos."),
                                     QStringLiteral("text"));
    const QCommandLineOption emoji(QStringLiteral("emoji"), QStringLiteral("Emojis in the captions."),
                                   QStringLiteral("on|off"));
    const QCommandLineOption hashtags(QStringLiteral("hashtags"), QStringLiteral("Hashtags in the captions."),
                                      QStringLiteral("on|off"));
    const QCommandLineOption length(QStringLiteral("length"), QStringLiteral("Caption length (see quillora options)."),
                                    QStringLiteral("id"));
    const QCommandLineOption mood(QStringLiteral("mood"), QStringLiteral("Mood (see quillora options)."),
                                  QStringLiteral("id"));
    const QCommandLineOption audience(QStringLiteral("audience"), QStringLiteral("Audience (see quillora options)."),
                                      QStringLiteral("id"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("Caption language (see quillora options)."), QStringLiteral("id"));
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("Output: text (default), json or jsonl."),
                                    QStringLiteral("text|json|jsonl"), QStringLiteral("text"));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Seconds a stalled request waits for the service (default 60)."),
                                     QStringLiteral("seconds"), QStringLiteral("60"));
    const QCommandLineOption each(QStringLiteral("each"),
                                  QStringLiteral("One generation per photo instead of one for all."));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("No progress lines (errors are still reported)."));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Print the app's diagnostics on stderr."));
    parser.addOptions(
        {help, context, emoji, hashtags, length, mood, audience, language, format, timeout, each, quiet, verbose});
    parser.addPositionalArgument(QStringLiteral("PHOTO"), QStringLiteral("Photos to caption."), QStringLiteral("PHOTO..."));

    const auto usage = [](const QString &message) {
        std::fprintf(stderr, "quillora caption: %s\nTry 'quillora caption --help'.\n", qPrintable(message));
        return int(UsageError);
    };
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    if (parser.isSet(help)) {
        writeOut(captionHelp(parser).toUtf8());
        return Success;
    }

    CaptionRequest request;
    request.context = parser.value(context);
    request.each = parser.isSet(each);
    request.photos = parser.positionalArguments();
    const QString formatName = parser.value(format);
    if (formatName == QLatin1String("text"))
        request.format = Format::text;
    else if (formatName == QLatin1String("json"))
        request.format = Format::json;
    else if (formatName == QLatin1String("jsonl"))
        request.format = Format::jsonl;
    else
        return usage(QStringLiteral("--format takes text, json or jsonl, not \"%1\"").arg(formatName));
    std::optional<bool> emojiOn, hashtagsOn;
    if (parser.isSet(emoji) && !(emojiOn = onOff(parser.value(emoji))))
        return usage(QStringLiteral("--emoji takes on or off, not \"%1\"").arg(parser.value(emoji)));
    if (parser.isSet(hashtags) && !(hashtagsOn = onOff(parser.value(hashtags))))
        return usage(QStringLiteral("--hashtags takes on or off, not \"%1\"").arg(parser.value(hashtags)));
    bool timeoutOk = false;
    const double timeoutSeconds = parser.value(timeout).toDouble(&timeoutOk);
    if (!timeoutOk || !(timeoutSeconds > 0) || timeoutSeconds > 3600)
        return usage(QStringLiteral("--timeout takes seconds from 0 to 3600, not \"%1\"").arg(parser.value(timeout)));
    if (request.photos.isEmpty())
        return usage(QStringLiteral("no photo given"));

    CommandSession session(parser.isSet(verbose), parser.isSet(quiet));
    AppServices &services = session.services();
    RemoteConfigManager &config = services.remoteConfig();
    if (!session.waitUntil([&config] { return config.didGetConfigPublisher().value(); }, ConfigWaitMs)) {
        if (session.interrupted())
            return Interrupted;
        session.error(QStringLiteral("quillora caption: the configuration could not be read"));
        return ServiceFailed;
    }

    // The app's stored choices, as its home screen shows them on a first run too.
    CaptionOptionModel options = services.userDefault().captionOption.get();
    if (!options.didSetSwitchValue)
        options.isEmoji = options.isHashtags = true;
    if (emojiOn)
        options.isEmoji = *emojiOn;
    if (hashtagsOn)
        options.isHashtags = *hashtagsOn;
    const struct
    {
        const QCommandLineOption &option;
        const OptionGroup &group;
        QString &field;
    } picks[] = {{length, Groups[0], options.lengthId},
                 {mood, Groups[1], options.toneId},
                 {audience, Groups[2], options.targetAudienceId}};
    for (const auto &pick : picks) {
        if (!parser.isSet(pick.option))
            continue;
        const QString id = parser.value(pick.option);
        if (!hasOption(config, QString::fromLatin1(pick.group.group), id))
            return usage(QStringLiteral("--%1: no option \"%2\" (quillora options lists them)")
                             .arg(QString::fromLatin1(pick.group.flag), id));
        pick.field = id;
    }
    if (parser.isSet(language)) {
        const QString id = parser.value(language);
        if (!hasCountry(config, id))
            return usage(QStringLiteral("--language: no language \"%1\" (quillora options lists them)").arg(id));
        options.countryId = id;
    }
    request.options = options;

    const qint64 limit = config.limitConfigPublisher().value().imageLimitPremium;
    if (!request.each && limit > 0 && request.photos.size() > limit)
        return usage(QStringLiteral("at most %1 photos in one generation; --each writes captions for each photo "
                                    "on its own")
                         .arg(limit));

    services.apiClient().setTransferTimeout(int(timeoutSeconds * 1000));
    // The user's own service key is read before the first request.
    CaptionServiceSettings &ownService = services.captionService();
    ownService.load();
    session.waitUntil([&ownService] { return ownService.isKeyLoaded(); }, KeyWaitMs);

    const int code = CaptionRun(session, request).run();
    if (code == Interrupted || session.interrupted()) {
        session.error(QStringLiteral("quillora caption: interrupted; nothing was counted"));
        return Interrupted;
    }
    return code;
}

} // namespace

bool isCommand(int argc, char **argv)
{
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
