/*
 * Turns the arguments of the caption command into one CaptionRequest and hands it to runCaptions.
 * The flags that can be judged alone are checked first, then the batch options, which also read
 * the resume file and look up the photos. Only then is a CommandSession opened, to wait for the
 * configuration that the length, mood, audience and language ids are checked against. Choices
 * given as flags override the stored ones in a local copy. A rejected argument ends with
 * UsageError before a request is sent.
 */
#include "App/CommandLine/CaptionCommand.h"

#include "Services/AppServices.h"
#include "App/CommandLine/CaptionRun.h"
#include "App/CommandLine/CommandLine.h"
#include "App/CommandLine/CommandOutput.h"
#include "App/CommandLine/CommandSession.h"
#include "App/CommandLine/WritingOptionFlags.h"
#include "Services/Batch/ResultLog.h"
#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/Generation/APIClient.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace CommandLine {
namespace {

// Longest wait for the configuration. When it runs out, runCaption gives up with ServiceFailed,
// since neither the option ids nor the photo limit can be checked without it.
constexpr int ConfigWaitMs = 30000;
// Longest wait for the user's stored service key. Unlike the wait for the configuration, its
// answer is not looked at, so the run goes on when the time is up.
constexpr int KeyWaitMs = 10000;
// Upper bound of --jobs. The option's help, the range check and its error message all take the
// number from here, so they stay in step.
constexpr int MaxJobs = 32;

// The numbers are typed into the text and not taken from the constants the code returns
// (UsageError, ServiceFailed and so on), so a changed code has to be changed here by hand too.
const char *const ExitCodesHelp =
    "Exit codes:\n"
    "  0    success\n"
    "  2    usage error, or a photo that cannot be read (which one and why)\n"
    "  3    the caption service failed (HTTP status and the service's message,\n"
    "       or the network error), or the configuration could not be read\n"
    "  4    the daily allowance is used up (nothing more was sent)\n"
    "  5    no network time (the allowance is counted against it)\n"
    "  6    the service answered without captions: no caption list, an empty one,\n"
    "       a refusal, or a reply cut off by the model's output limit\n"
    "  7    the results could not be written (--output, --resume): the batch stopped\n"
    "  130  interrupted (Ctrl+C): the requests in flight are dropped, nothing counted\n"
    "With --each, every photo is tried and the exit code is that of the first photo\n"
    "(in their order) that failed; a used-up allowance or no network time stops the\n"
    "batch (4, 5) once the requests in flight have ended.\n";

// Exact and case-sensitive: "On", "1" or an empty value give nullopt, which the callers turn into
// a usage error.
std::optional<bool> onOff(const QString &text)
{
    if (text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("off"))
        return false;
    return std::nullopt;
}

// The options of a batch: how many requests at once, which photos, where the
// results go.
struct BatchOptions
{
    // The default "1" is a text like a typed value and goes through the same parsing and range
    // check in apply.
    QCommandLineOption jobs{QStringLiteral("jobs"),
                            QStringLiteral("With --each, up to N requests at once (default 1, at most %1).")
                                .arg(MaxJobs),
                            QStringLiteral("N"), QStringLiteral("1")};
    QCommandLineOption recursive{QStringLiteral("recursive"),
                                 QStringLiteral("Walk the folders given and the folders inside them.")};
    QCommandLineOption output{QStringLiteral("output"),
                              QStringLiteral("Add the results to FILE instead of printing them."), QStringLiteral("FILE")};
    // Stands for more than its name says: apply also makes FILE the output file and switches the
    // format to jsonl.
    QCommandLineOption resume{QStringLiteral("resume"),
                              QStringLiteral("With --each: skip the photos FILE already has captions for, and "
                                             "add the new results to it (jsonl)."),
                              QStringLiteral("FILE")};
    QCommandLineOption shard{QStringLiteral("shard"),
                             QStringLiteral("With --each, only the photos of shard K of N (see Shards)."),
                             QStringLiteral("K/N")};

    // The request's batch part from the options and the photos given; the
    // usage error otherwise.
    std::optional<QString> apply(const QCommandLineParser &parser, bool formatGiven, CaptionRequest &request) const
    {
        // toInt clears jobsOk for text such as "4x" or a number too big for an int; "0" and "33"
        // parse well and are caught by the range.
        bool jobsOk = false;
        request.jobs = parser.value(jobs).toInt(&jobsOk);
        if (!jobsOk || request.jobs < 1 || request.jobs > MaxJobs)
            return QStringLiteral("--jobs takes 1 to %1, not \"%2\"").arg(MaxJobs).arg(parser.value(jobs));
        // Both options pick single photos out of the batch, which one generation for all photos
        // has no use for.
        for (const QCommandLineOption *option : {&resume, &shard}) {
            if (parser.isSet(*option) && !request.each)
                return QStringLiteral("--%1 works photo by photo: add --each").arg(option->names().first());
        }
        // --jobs 1 without --each passes, because it asks for no more than a single generation
        // does anyway; --jobs 2 does not.
        if (parser.isSet(jobs) && request.jobs > 1 && !request.each)
            return QStringLiteral("--jobs runs generations side by side: add --each");
        // Stays empty when --shard is not given, and goes to the plan that way.
        std::optional<Shard> part;
        // The assignment inside the condition is intended: part keeps the parsed shard, and an
        // empty answer from parse, for a text that is not K/N, leads to the message.
        if (parser.isSet(shard) && !(part = Shard::parse(parser.value(shard))))
            return QStringLiteral("--shard takes K/N, 1 <= K <= N, not \"%1\"").arg(parser.value(shard));

        // Empty when --output is not given, and an empty path makes the run open no file.
        request.outputPath = parser.value(output);
        // Declared out here and not in the --resume block because BatchPlan::make below is given a
        // pointer into it.
        std::optional<ResultLog> done;
        if (parser.isSet(resume)) {
            const QString file = parser.value(resume);
            // The format is text by default, so the value alone cannot show what the user typed.
            // formatGiven tells an explicit --format text, which is refused, from no --format at
            // all, which becomes jsonl below.
            if (formatGiven && request.format != Format::jsonl)
                return QStringLiteral("--resume reads and adds jsonl results: leave --format out, or give jsonl");
            // Compared as files and not as text, so for an existing file "out.jsonl" and
            // "./out.jsonl" count as the same one.
            if (parser.isSet(output) && QFileInfo(request.outputPath) != QFileInfo(file))
                return QStringLiteral("--resume adds the new results to its own file; --output names another");
            // Format and path are set together: new lines go behind the old ones in the same file,
            // so they must have the form the next --resume reads.
            request.format = Format::jsonl;
            request.outputPath = file;
            // Read before anything is sent, so a log that cannot be read ends the command with a
            // usage error and costs no request.
            Result<ResultLog> read = ResultLog::read(file);
            if (!read)
                return read.error().description;
            done = std::move(read.value());
        }
        // A json document is one value, and a second one behind it would make the file unreadable
        // as json. QFileInfo::size is 0 for a missing file, so a new or empty file passes. After
        // --resume the format is jsonl and this test does not apply.
        if (request.format == Format::json && !request.outputPath.isEmpty()
            && QFileInfo(request.outputPath).size() > 0)
            return QStringLiteral("%1 already holds results; a json document cannot be added to it (jsonl can)")
                .arg(request.outputPath);

        // Brings together the paths, the walk depth, the shard and the log of earlier results; a
        // missing log goes in as null. The plan comes back with the photos to send, the problems
        // met and the found count that runCaption tests.
        request.plan = BatchPlan::make(parser.positionalArguments(),
                                       parser.isSet(recursive) ? PhotoWalk::Depth::recursive
                                                               : PhotoWalk::Depth::folderOnly,
                                       part, done ? &*done : nullptr);
        // Problems are told but do not fail apply, so the photos that could be used still go on.
        // They go straight to stderr because no CommandSession is open yet, which also means
        // --quiet does not silence them.
        for (const QString &problem : std::as_const(request.plan.problems))
            std::fprintf(stderr, "quillora caption: %s\n", qPrintable(problem));
        // Empty is the good answer here: the optional carries a complaint, not a result.
        return std::nullopt;
    }
};

// The parser's own option list sits between texts written by hand. A new option therefore shows up
// in the list by itself, while the parts on formats, batches and shards need editing.
QString captionHelp(const QCommandLineParser &parser)
{
    // section(..., 2) below leaves out the first two lines of the parser's help, its usage line
    // and the blank line after it, since this text opens with a usage line of its own.
    return QStringLiteral("Usage: quillora caption [options] PHOTO...\n\n"
                          "Writes captions for the photos with the app's caption service, configuration and\n"
                          "daily allowance, and prints them on stdout. One generation for all photos (up to\n"
                          "the configured limit), or with --each one generation per photo. A folder stands\n"
                          "for the photos in it. Options not given are the app's stored choices. Progress\n"
                          "and errors go to stderr. With a caption service of your own set in the app, the\n"
                          "daily allowance and network time do not apply.\n\n")
           + parser.helpText().section(QLatin1Char('\n'), 2)
           + QStringLiteral("\nFormats:\n"
                            "  text   one caption per line (its own line breaks become spaces, control\n"
                            "         characters are shown as escapes such as \\x1b); with --each, each line\n"
                            "         is the photo, a tab and the caption; then, with alt text on, a\n"
                            "         \"# alt text\" line and one line per photo: the photo, a tab and its\n"
                            "         description (a photo without one has no line; when none came back,\n"
                            "         there is no \"# alt text\" line either)\n"
                            "  json   {\"captions\":[...],\"alt_text\":[...],\"model\":...,\"photos\":[...]}, with\n"
                            "         \"alt_text\" (with alt text on) one description per photo, null where none\n"
                            "         came back; with --each, a list of them, a failed photo as\n"
                            "         {\"error\":{\"code\":...,\"message\":...},\"photos\":[...]}\n"
                            "  jsonl  one such object per line, per generation; a streamed reply first\n"
                            "         prints a {\"caption\":...,\"index\":...,\"photos\":[...]} line for each\n"
                            "         caption as it arrives\n"
                            "With --each, each result also carries the photo's \"size\" and \"modified\" time.\n"
                            "A streamed reply (your own service, or the configuration's stream_replies)\n"
                            "prints each caption in text and jsonl as soon as it is written; one that stops\n"
                            "early keeps the captions it brought (counted) and exits with 3. A reply\n"
                            "without descriptions still gives its captions (exit 0), with a note on stderr.\n\n"
                            "Batches (--each):\n"
                            "  --jobs N keeps up to N requests in flight; jsonl lines come as they end, text\n"
                            "  and json keep the photos' order. Folders are walked in byte order of their\n"
                            "  paths (as LC_ALL=C sort), hidden files and folders left out, a folder reached\n"
                            "  again through a link walked once. --resume FILE skips the photos FILE has\n"
                            "  captions for (same path, size and modification time) and adds the new results\n"
                            "  to it: after Ctrl+C, a crash or a used-up allowance, run the same command again.\n"
                            "  --output FILE adds results to FILE (one whole line at a time) instead of\n"
                            "  printing them. On a terminal a status line shows photos done, failed, the rate\n"
                            "  and the time left; a summary line ends the batch (not with --quiet).\n\n"
                            "Shards:\n"
                            "  --shard K/N takes the photos whose path, as printed, has an FNV-1a 64-bit hash\n"
                            "  (of its UTF-8 bytes) equal to K-1 modulo N. N machines or job slots given the\n"
                            "  same paths split one catalogue, each photo in one shard; merge their results\n"
                            "  with cat shard-*.jsonl > captions.jsonl.\n\n")
           + QString::fromLatin1(ExitCodesHelp);
}

} // namespace

// The first entry of arguments has to be a program or command name: QCommandLineParser::parse
// skips it and would swallow a flag standing there.
int runCaption(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Declared as an ordinary option and answered further down with captionHelp, so the parser's
    // built-in help is not used.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption context(QStringLiteral("context"), QStringLiteral("A few words about the photos."),
                                     QStringLiteral("text"));
    const QCommandLineOption emoji(QStringLiteral("emoji"), QStringLiteral("Emojis in the captions."),
                                   QStringLiteral("on|off"));
    const QCommandLineOption hashtags(QStringLiteral("hashtags"), QStringLiteral("Hashtags in the captions."),
                                      QStringLiteral("on|off"));
    const QCommandLineOption altText(QStringLiteral("alt-text"),
                                     QStringLiteral("An image description (alt text) of each photo, asked in the same "
                                                    "request."),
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
    const BatchOptions batch;
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("No progress lines (errors are still reported)."));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Print the app's diagnostics on stderr."));
    // An option declared above takes effect only once it is in one of these two lists, because
    // parse refuses a flag it was not told of.
    parser.addOptions({help, context, emoji, hashtags, altText, length, mood, audience, language, format, timeout, each});
    parser.addOptions({batch.jobs, batch.recursive, batch.output, batch.resume, batch.shard, quiet, verbose});
    parser.addPositionalArgument(QStringLiteral("PHOTO"), QStringLiteral("Photos, or folders of photos, to caption."),
                                 QStringLiteral("PHOTO..."));

    // Writes directly to stderr, so it works before the session is opened, and returns the exit
    // code so that each check can end with "return usage(...)".
    const auto usage = [](const QString &message) {
        std::fprintf(stderr, "quillora caption: %s\nTry 'quillora caption --help'.\n", qPrintable(message));
        return int(UsageError);
    };
    // parse only reports a bad flag, where process would end the program itself; this way the
    // command's own message and exit code are used.
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    // Answered before the values are looked at, so --help works without a photo and even next to a
    // bad value such as --jobs 99.
    if (parser.isSet(help)) {
        writeOut(captionHelp(parser).toUtf8());
        return Success;
    }

    CaptionRequest request;
    request.context = parser.value(context);
    // each and format have to be in the request before batch.apply runs, because apply tests both.
    request.each = parser.isSet(each);
    const QString formatName = parser.value(format);
    if (formatName == QLatin1String("text"))
        request.format = Format::text;
    else if (formatName == QLatin1String("json"))
        request.format = Format::json;
    else if (formatName == QLatin1String("jsonl"))
        request.format = Format::jsonl;
    else
        return usage(QStringLiteral("--format takes text, json or jsonl, not \"%1\"").arg(formatName));
    // Three states for each switch: on, off, or not given, which leaves the stored choice alone.
    std::optional<bool> emojiOn, hashtagsOn, altTextOn;
    // onOff is called only for an option that was given, so an empty answer at this point can only
    // mean a bad value, not a missing flag. The next two checks work the same way.
    if (parser.isSet(altText) && !(altTextOn = onOff(parser.value(altText))))
        return usage(QStringLiteral("--alt-text takes on or off, not \"%1\"").arg(parser.value(altText)));
    if (parser.isSet(emoji) && !(emojiOn = onOff(parser.value(emoji))))
        return usage(QStringLiteral("--emoji takes on or off, not \"%1\"").arg(parser.value(emoji)));
    if (parser.isSet(hashtags) && !(hashtagsOn = onOff(parser.value(hashtags))))
        return usage(QStringLiteral("--hashtags takes on or off, not \"%1\"").arg(parser.value(hashtags)));
    bool timeoutOk = false;
    const double timeoutSeconds = parser.value(timeout).toDouble(&timeoutOk);
    if (!timeoutOk || !(timeoutSeconds > 0) || timeoutSeconds > 3600)
        return usage(QStringLiteral("--timeout takes seconds from 0 to 3600, not \"%1\"").arg(parser.value(timeout)));
    if (parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("no photo given"));
    // request is filled in place and may be half filled when a complaint comes back; it is then
    // dropped with the return.
    if (std::optional<QString> problem = batch.apply(parser, parser.isSet(format), request))
        return usage(*problem);
    // Tests plan.found and not plan.photos, so a plan that found photos but has none left to send
    // still goes on to the run.
    if (request.plan.found == 0)
        return usage(QStringLiteral("no photo found"));

    // Opened only after the checks that need no configuration, so a mistyped flag is answered
    // without waiting.
    CommandSession session(parser.isSet(verbose), parser.isSet(quiet));
    AppServices &services = session.services();
    RemoteConfigManager &config = services.remoteConfig();
    // The wait can fail for two reasons with different exit codes. The interrupt is asked about
    // first, or Ctrl+C would be reported as an unreadable configuration.
    if (!session.waitUntil([&config] { return config.didGetConfigPublisher().value(); }, ConfigWaitMs)) {
        if (session.interrupted())
            return Interrupted;
        session.error(QStringLiteral("quillora caption: the configuration could not be read"));
        return ServiceFailed;
    }

    // The app's stored choices, as its home screen shows them on a first run too.
    CaptionOptionModel options = services.userDefault().captionOption.get();
    // While didSetSwitchValue is false the stored switches are not yet a choice, so both start on.
    // This has to come before the flags: with --emoji off on a first run, emoji goes on here and
    // off again below, and hashtags stay on.
    if (!options.didSetSwitchValue)
        options.isEmoji = options.isHashtags = true;
    if (emojiOn)
        options.isEmoji = *emojiOn;
    if (hashtagsOn)
        options.isHashtags = *hashtagsOn;
    if (altTextOn)
        options.isAltText = *altTextOn;
    // Each row ties a flag to its option group and to the field it overwrites. The rows rely on
    // the order of Groups: entries 0, 1 and 2 must be length, mood and audience, or ids are
    // checked against the wrong group.
    const struct
    {
        const QCommandLineOption &option;
        const OptionGroup &group;
        QString &field;
    } picks[] = {{length, Groups[0], options.lengthId},
                 {mood, Groups[1], options.toneId},
                 {audience, Groups[2], options.targetAudienceId}};
    for (const auto &pick : picks) {
        // A flag that is not given leaves the stored id as it is, without checking it here.
        if (!parser.isSet(pick.option))
            continue;
        const QString id = parser.value(pick.option);
        // An unknown id ends the command instead of falling back to the stored choice, so a typing
        // error does not quietly give captions of another kind.
        if (!hasOption(config, QString::fromLatin1(pick.group.group), id))
            return usage(QStringLiteral("--%1: no option \"%2\" (quillora options lists them)")
                             .arg(QString::fromLatin1(pick.group.flag), id));
        // pick is const, but field is a reference, so this writes into options itself.
        pick.field = id;
    }
    // Kept out of the table because languages are looked up with hasCountry and not in an option
    // group.
    if (parser.isSet(language)) {
        const QString id = parser.value(language);
        if (!hasCountry(config, id))
            return usage(QStringLiteral("--language: no language \"%1\" (quillora options lists them)").arg(id));
        options.countryId = id;
    }
    // Copied only now that every flag has been merged in. The stored choices are not written back
    // here, so the flags count for this run alone.
    request.options = options;

    // A limit of 0 or less sets no bound. With a limit of 10, twelve photos are refused as one
    // generation but pass with --each, where a generation holds one photo.
    const qint64 limit = config.limitConfigPublisher().value().imageLimitPremium;
    if (!request.each && limit > 0 && request.plan.photos.size() > limit)
        return usage(QStringLiteral("at most %1 photos in one generation; --each writes captions for each photo "
                                    "on its own")
                         .arg(limit));

    // Seconds become milliseconds; the range check above keeps the product well inside an int, as
    // 3600 s gives 3600000.
    services.apiClient().setTransferTimeout(int(timeoutSeconds * 1000));
    // The user's own service key is read before the first request.
    CaptionServiceSettings &ownService = services.captionService();
    ownService.load();
    // The answer is not tested: after KeyWaitMs the run goes on without a loaded key, and a Ctrl+C
    // during this wait is still seen by the interrupted() test at the end.
    session.waitUntil([&ownService] { return ownService.isKeyLoaded(); }, KeyWaitMs);
    // Said once, before anything is sent.
    const QUrl endpoint(ownService.endpoint().isEmpty() ? config.apiEndpointPublisher().value() : ownService.endpoint());
    // endpoint is the user's own address if one is set and the configuration's otherwise, so both
    // are checked. It is a warning only, and the run goes on.
    if (CaptionServiceSettings::travelsUnencrypted(endpoint.toString()))
        session.error(QStringLiteral("quillora caption: warning: %1 is plain http: the key and the photos travel "
                                     "unencrypted")
                          .arg(endpoint.host()));

    // request is moved away here and must not be read afterwards.
    const int code = runCaptions(session, std::move(request));
    // interrupted() is asked as well as the code because a run can end with another result
    // although Ctrl+C came, for instance OutputFailed, which is tested first in the run.
    if (code == Interrupted || session.interrupted()) {
        session.error(QStringLiteral("quillora caption: interrupted; the requests in flight were dropped, none of "
                                     "them counted"));
        return Interrupted;
    }
    return code;
}

} // namespace CommandLine
