#include "App/CommandLine/CaptionRun.h"

#include "Services/AppServices.h"
#include "App/CommandLine/CommandLine.h"
#include "App/CommandLine/CommandOutput.h"
#include "App/CommandLine/CommandSession.h"
#include "Services/Generation/APIClient.h"
#include "Services/Generation/CaptionGenerator.h"
#include "Services/Generation/ChatCall.h"
#include "Services/Generation/GenerationErrors.h"
#include "Services/History/HistoryRecorder.h"
#include "Services/Image/PhotoPreparationQueue.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/Support/Console.h"
#include "Services/Support/TerminalText.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace CommandLine {
namespace {

constexpr int TimeWaitMs = 30000;
// A file's reads end after 30 s (WatchedFile); this guards the rest.
constexpr int PreparationWaitMs = 5 * 60 * 1000;
// The client's own transfer timeout ends a stalled request; this only guards
// against a completion that never comes.
constexpr int GenerationWaitMs = 15 * 60 * 1000;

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

// The service answered with success, but not with a chat reply the client
// reads (not JSON, no choice): the reply, not the service, failed.
bool isUnreadableReply(const Error &error)
{
    return error.domain == GenerationErrors::decoding(QString()).domain || error == APIClient::noDataError();
}

// One generation's end, as it is printed.
struct Generated
{
    int code = Success;
    QStringList photos;
    QStringList captions;
    QString model;
    QString message; // why it failed
    int printed = 0; // captions already printed as they arrived (text format)
};

QJsonObject toJson(const Generated &g)
{
    QJsonObject object{{QStringLiteral("photos"), QJsonArray::fromStringList(g.photos)}};
    // A streamed reply that stopped early has captions and an error.
    if (g.code == Success || !g.captions.isEmpty()) {
        object.insert(QStringLiteral("captions"), QJsonArray::fromStringList(g.captions));
        object.insert(QStringLiteral("model"), g.model);
    }
    if (g.code != Success) {
        object.insert(QStringLiteral("error"),
                      QJsonObject{{QStringLiteral("code"), g.code}, {QStringLiteral("message"), g.message}});
    }
    return object;
}

// A caption on a line of its own: its own line breaks become spaces, and it
// is inert on a terminal; with --each a tab separates the photo.
QByteArray textLine(const QString &photo, QString caption, bool each)
{
    caption.replace(QLatin1String("\r\n"), QLatin1String(" "));
    caption.replace(QLatin1Char('\n'), QLatin1Char(' '));
    caption.replace(QLatin1Char('\r'), QLatin1Char(' '));
    QString line = each ? photo + QLatin1Char('\t') : QString();
    line += TerminalText::inert(caption, each ? TerminalText::Keep::nothing : TerminalText::Keep::tabs);
    return (line + QLatin1Char('\n')).toUtf8();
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
        Preparing next = prepare(batches.value(0));
        for (int i = 0; i < batches.size(); ++i) {
            // The next generation's photos are prepared while this one's request is in flight.
            // (A generation that failed before its request queued nothing ahead.)
            Preparing current = next.isEmpty() ? prepare(batches[i]) : std::exchange(next, {});
            const Generated result = generate(batches[i], current, i, int(batches.size()),
                                              [&] { next = prepare(batches.value(i + 1)); });
            cancel(current);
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
        cancel(next);
        if (m_request.format == Format::json) {
            if (m_request.each)
                writeOut(TerminalText::inertJson(QJsonDocument(collected).toJson(QJsonDocument::Indented)));
            else if (!collected.isEmpty())
                writeOut(TerminalText::inertJson(QJsonDocument(collected.first().toObject()).toJson(QJsonDocument::Indented)));
        }
        return firstFailure;
    }

private:
    void print(const Generated &result, QJsonArray &collected) const
    {
        const bool printable = result.code == Success || m_request.each || !result.captions.isEmpty();
        switch (m_request.format) {
        case Format::json:
            if (printable)
                collected.append(toJson(result));
            return;
        case Format::jsonl:
            if (printable)
                writeOut(TerminalText::inertJson(QJsonDocument(toJson(result)).toJson(QJsonDocument::Compact)) + '\n');
            return;
        case Format::text: {
            // Those a streamed reply brought are out already.
            QByteArray text;
            for (qsizetype i = result.printed; i < result.captions.size(); ++i)
                text += textLine(result.photos.value(0), result.captions[i], m_request.each);
            writeOut(text);
            return;
        }
        }
    }

    // A streamed reply's captions as they arrive: in text one line each, as
    // the end would print them; in jsonl a line each ({"photos", "index",
    // "caption"}) before the generation's own line. json waits for the end.
    void printArrived(Generated &result, const ResponseData &soFar)
    {
        QByteArray out;
        for (qsizetype i = result.printed; i < soFar.data.size(); ++i) {
            const QString &caption = soFar.data[i].describe;
            if (m_request.format == Format::text) {
                out += textLine(result.photos.value(0), caption, m_request.each);
            } else if (m_request.format == Format::jsonl) {
                const QJsonObject line{{QStringLiteral("photos"), QJsonArray::fromStringList(result.photos)},
                                       {QStringLiteral("index"), int(i)},
                                       {QStringLiteral("caption"), caption}};
                out += TerminalText::inertJson(QJsonDocument(line).toJson(QJsonDocument::Compact)) + '\n';
            }
        }
        // A reply that started again (its first text was thinking) prints on
        // from where it was: what is out cannot be taken back.
        result.printed = int(std::max<qsizetype>(result.printed, soFar.data.size()));
        if (!out.isEmpty())
            writeOut(out);
    }

    // A generation's photos on the preparation queue, each with the slot its outcome lands in.
    struct Slot
    {
        PhotoPreparationQueue::Ticket ticket = 0;
        std::shared_ptr<std::optional<PhotoPreparation::Outcome>> outcome;
    };
    using Preparing = QList<Slot>;

    Preparing prepare(const QStringList &photos)
    {
        const LimitConfigModel limits = m_config.limitConfigPublisher().value();
        PhotoPreparationQueue &queue = m_session.services().photoPreparation();
        Preparing slots;
        for (const QString &photo : photos) {
            auto outcome = std::make_shared<std::optional<PhotoPreparation::Outcome>>();
            CommandSession *session = &m_session;
            const PhotoPreparationQueue::Ticket ticket =
                queue.prepare(photo, double(limits.maxWidth), double(limits.maxHeight),
                              [outcome, session](PhotoPreparation::Outcome ready) {
                                  *outcome = std::move(ready);
                                  session->wake();
                              });
            slots.append(Slot{ticket, outcome});
        }
        return slots;
    }

    void cancel(const Preparing &slots)
    {
        for (const Slot &slot : slots)
            m_session.services().photoPreparation().cancel(slot.ticket);
    }

    Generated generate(const QStringList &photos, const Preparing &preparing, int index, int total,
                       const std::function<void()> &beforeRequest)
    {
        Generated result;
        result.photos = photos;

        // The photos, prepared exactly as a pick in the app prepares them.
        QElapsedTimer clock;
        clock.start();
        QList<JpegDataUrl> links;
        QList<PhotoModel> prepared;
        for (qsizetype i = 0; i < photos.size(); ++i) {
            const QString &photo = photos[i];
            if (m_request.each)
                m_session.progress(QStringLiteral("[%1/%2] %3").arg(index + 1).arg(total).arg(photo));
            else
                m_session.progress(QStringLiteral("Preparing %1").arg(photo));
            const auto &slot = preparing[i].outcome;
            if (!m_session.waitUntil([&slot] { return slot->has_value(); }, PreparationWaitMs)
                && m_session.interrupted())
                return interrupted(result);
            const PhotoPreparation::Outcome one = slot->value_or(PhotoPreparation::Outcome{});
            if (!one.photo) {
                result.code = UsageError;
                result.message =
                    QStringLiteral("%1: %2").arg(photo, one.refusal.isEmpty() ? unreadableReason(photo) : one.refusal);
                return result;
            }
            links.append(one.photo->link);
            prepared.append(*one.photo);
        }
        const qint64 preparedMs = clock.elapsed();
        beforeRequest();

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
        ChatCall *call = m_generator.generate(
            m_request.context, m_request.options, links,
            [&](const GenerationOutcome &o) {
                outcome = o;
                m_session.wake();
            },
            [&](const ResponseData &soFar) {
                if (m_request.format != Format::json)
                    printArrived(result, soFar);
            });
        if (call)
            QObject::connect(call, &ChatCall::busy, &m_session, [this](int seconds) {
                m_session.notice(QStringLiteral("quillora caption: the service is busy — trying again in %1 s").arg(seconds));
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
            if (outcome->error) {
                // Counted and kept, but the reply stopped short of its end.
                result.code = ServiceFailed;
                result.message = outcome->error->description;
            }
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
            // A refusal, a cut-off reply or an empty list says so in its own words.
            if (outcome->error && outcome->error->domain == GenerationErrors::replyDomain())
                result.message = outcome->error->description;
            else
                result.message = QStringLiteral("the service's reply held no caption list: %1")
                                     .arg(outcome->error ? outcome->error->description : QString());
            return result;
        case GenerationOutcome::Status::cancelled: // nothing here cancels a call
            return interrupted(result);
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

} // namespace

int runCaptions(CommandSession &session, CaptionRequest request)
{
    return CaptionRun(session, std::move(request)).run();
}

} // namespace CommandLine
