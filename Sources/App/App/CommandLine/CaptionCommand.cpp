#include "App/CommandLine/CaptionCommand.h"

#include "Services/AppServices.h"
#include "App/CommandLine/CaptionRun.h"
#include "App/CommandLine/CommandLine.h"
#include "App/CommandLine/CommandOutput.h"
#include "App/CommandLine/CommandSession.h"
#include "App/CommandLine/WritingOptionFlags.h"
#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/Generation/APIClient.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"

#include <QCommandLineParser>
#include <cstdio>
#include <optional>

namespace CommandLine {
namespace {

constexpr int ConfigWaitMs = 30000;
constexpr int KeyWaitMs = 10000;

const char *const ExitCodesHelp =
    "Exit codes:\n"
    "  0    success\n"
    "  2    usage error, or a photo that cannot be read (which one and why)\n"
    "  3    the caption service failed (HTTP status and the service's message,\n"
    "       or the network error), or the configuration could not be read\n"
    "  4    the daily allowance is used up (nothing was sent)\n"
    "  5    no network time (the allowance is counted against it)\n"
    "  6    the service answered without captions: no caption list, an empty one,\n"
    "       a refusal, or a reply cut off by the model's output limit\n"
    "  130  interrupted (Ctrl+C): the request in flight is dropped, nothing counted\n"
    "With --each, every photo is tried (until the allowance is used up or there is no\n"
    "network time) and the first non-zero code is the exit code.\n";

std::optional<bool> onOff(const QString &text)
{
    if (text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("off"))
        return false;
    return std::nullopt;
}

QString captionHelp(const QCommandLineParser &parser)
{
    return QStringLiteral("Usage: quillora caption [options] PHOTO...\n\n"
                          "Writes captions for the photos with the app's caption service, configuration and\n"
                          "daily allowance, and prints them on stdout. One generation for all photos (up to\n"
                          "the configured limit), or with --each one generation per photo. Options not given\n"
                          "are the app's stored choices. Progress and errors go to stderr. With a caption\n"
                          "service of your own set in the app, the daily allowance and network time do not\n"
                          "apply.\n\n")
           + parser.helpText().section(QLatin1Char('\n'), 2)
           + QStringLiteral("\nFormats:\n"
                            "  text   one caption per line (its own line breaks become spaces, control\n"
                            "         characters are shown as escapes such as \\x1b); with --each, each line\n"
                            "         is the photo, a tab and the caption\n"
                            "  json   {\"captions\":[...],\"model\":...,\"photos\":[...]}; with --each, a list of\n"
                            "         them, a failed photo as {\"error\":{\"code\":...,\"message\":...},\"photos\":[...]}\n"
                            "  jsonl  one such object per line, per generation; a streamed reply first\n"
                            "         prints a {\"caption\":...,\"index\":...,\"photos\":[...]} line for each\n"
                            "         caption as it arrives\n"
                            "A streamed reply (your own service, or the configuration's stream_replies)\n"
                            "prints each caption in text and jsonl as soon as it is written; one that stops\n"
                            "early keeps the captions it brought (counted) and exits with 3.\n\n")
           + QString::fromLatin1(ExitCodesHelp);
}

} // namespace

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
    // Said once, before anything is sent.
    const QUrl endpoint(ownService.endpoint().isEmpty() ? config.apiEndpointPublisher().value() : ownService.endpoint());
    if (CaptionServiceSettings::travelsUnencrypted(endpoint.toString()))
        session.error(QStringLiteral("quillora caption: warning: %1 is plain http: the key and the photos travel "
                                     "unencrypted")
                          .arg(endpoint.host()));

    const int code = runCaptions(session, request);
    if (code == Interrupted || session.interrupted()) {
        session.error(QStringLiteral("quillora caption: interrupted; nothing was counted"));
        return Interrupted;
    }
    return code;
}

} // namespace CommandLine
