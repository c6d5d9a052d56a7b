#pragma once

#include "Services/Generation/AltTexts.h"
#include "Services/Generation/ChatWire.h"
#include "Services/Settings/StoredModels.h"
#include "Services/Support/Error.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class APIClient;
class ChatCall;
class ModelManager;
class NetworkTimeService;
class RemoteConfigManager;
class UserDefaultService;

// How one generation ended.
struct GenerationOutcome
{
    enum class Status {
        captions,      // decoded, at least one, and counted
        serviceFailed, // no usable answer: transport, HTTP status, the service's error, reply document
        undecodable,   // the service answered without a caption list: prose, a refusal,
                       // a reply cut off, or an empty list
        cancelled,     // the caller gave up (ChatCall::cancel) before any caption; not counted
    };
    Status status = Status::serviceFailed;
    ResponseData captions;
    AltTexts altTexts; // with captions: the descriptions, when they were asked for
    // With serviceFailed, undecodable and cancelled: why. With captions: a
    // streamed reply stopped after these arrived (GenerationErrors::endedEarly).
    std::optional<Error> error;
    bool stoppedByUser = false; // captions: cancelled after these arrived
    QString model;              // the model the request named
    bool metered = true;        // sent to the app's own service: under the allowance, counted

    [[nodiscard]] bool ok() const { return status == Status::captions; }
};

// The caption pipeline, shared by the home screen and the command line: the
// daily allowance against network time, the user prompt from the
// configuration's templates, one chat request carrying every photo, the reply's
// caption list, and the count of the generation. Holds no state of its own
// between calls; everything lives in the stored settings and the configuration.
//
// The allowance bounds the use of the app's own service (and its key). While
// the user's own endpoint is in use it does not apply: no network time is
// asked for, nothing is refused and nothing is counted, so a local server
// writes captions on a machine without internet.
class CaptionGenerator : public QObject
{
    Q_OBJECT
public:
    enum class OptionKind { length, tone, audience };
    using Completion = std::function<void(const GenerationOutcome &)>;
    // The captions of a streamed reply so far, each handed over once its
    // object is whole (the list only grows, except when the text so far
    // turns out to have been the model's thinking: then it starts again).
    using Progress = std::function<void(const ResponseData &soFar)>;

    CaptionGenerator(UserDefaultService &userDefault, RemoteConfigManager &remoteConfig, ModelManager &modelManager,
                     NetworkTimeService &networkTime, APIClient &apiClient, QObject *parent = nullptr);

    // --- Daily allowance ---
    // Brings the stored 24-hour window up to date with a network-time answer
    // (seconds since 1970, or the error). Runs on the next turn of the event
    // loop; the completion says whether a network time was available.
    void refreshDailyUsage(const Result<qint64> &answer, std::function<void(bool)> completion);
    // Asks for the network time and refreshes with the answer. With the
    // user's own endpoint in use, answers true (on the next turn of the event
    // loop) without asking and without touching the window.
    void requestTimeAndRefresh(std::function<void(bool)> completion = {});
    // After a refresh: may a generation start? Always with the user's own
    // endpoint. `reserved` generations were allowed before and have not ended
    // yet (a batch's requests in flight): they will count too, so they are
    // taken off what is left.
    [[nodiscard]] bool checkUsageLeft(int reserved = 0) const;
    // Whether the allowance applies now: the app's own service is in use.
    [[nodiscard]] bool isMetered() const;

    // --- Prompt ---
    // The display text of an option for the prompt: the audience's name, or a
    // length's / tone's "name (description)"; empty when there is no such option.
    [[nodiscard]] QString promptOptionText(OptionKind kind, const QString &id) const;
    // The option's bare name ("Short", "Funny", "Friends"); empty without a match.
    [[nodiscard]] QString optionName(OptionKind kind, const QString &id) const;
    // The caption language of a stored country id: the bare language (for the
    // prompt) or "name - language" (for the Language row); empty without a match.
    [[nodiscard]] QString languageText(const QString &countryId, bool languageOnly) const;
    // The user prompt for this context text and these writing options.
    [[nodiscard]] QString composeUserPrompt(const QString &contextText, const CaptionOptionModel &options) const;
    // What the prompt adds to ask for a description of each photo: the
    // configuration's "alt_text" in the caption language; empty when the
    // options say no (or the configuration's text is empty).
    [[nodiscard]] QString altTextRequest(const CaptionOptionModel &options) const;
    // The text the user message carries: the prompt, and the request for
    // descriptions after it.
    [[nodiscard]] QString composeRequestText(const QString &contextText, const CaptionOptionModel &options) const;
    // The user message: the prompt, then every photo's data URL in order.
    [[nodiscard]] static QList<ContentItem> userContent(const QString &prompt, const QList<JpegDataUrl> &photoLinks);

    // --- Generation ---
    // Composes the prompt, sends it with every photo, decodes the captions (and
    // the descriptions when the options ask for them: a reply without them
    // still gives its captions, with the descriptions missing) and counts the
    // generation (once, however often a busy service was tried).
    // The outcome arrives later, on this thread, never inside this call, and
    // not at all once this object is gone. The call tells of a busy service's
    // waits and can be cancelled; it goes away when it ends. A streamed
    // reply's captions reach `progress` as they are written; the outcome's
    // captions are the reply's as a whole, or what had arrived when it stopped
    // early or was cancelled (then counted too).
    ChatCall *generate(const QString &contextText, const CaptionOptionModel &options,
                       const QList<JpegDataUrl> &photoLinks, Completion completion, Progress progress = {});

private:
    void applyRefresh(const Result<qint64> &answer, const std::function<void(bool)> &completion);
    struct Running;
    void takeText(Running &running, const QString &text, bool restart);
    void handleReply(const Running &running, const std::optional<QString> &text, const std::optional<Error> &error);
    void deliverCaptions(const Running &running, GenerationOutcome outcome, const ResponseData &captions);

    UserDefaultService &m_userDefault;
    RemoteConfigManager &m_remoteConfig;
    ModelManager &m_modelManager;
    NetworkTimeService &m_networkTime;
    APIClient &m_apiClient;
};
