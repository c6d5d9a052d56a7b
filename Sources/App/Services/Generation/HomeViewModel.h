#pragma once

#include "Bases/BaseViewModel.h"
#include "Services/Generation/CaptionGenerator.h"
#include "Services/Generation/ChatWire.h"
#include "Services/Image/PhotoModel.h"
#include "Services/Support/Error.h"

#include <functional>

class ChatCall;
class HistoryRecorder;
class UserDefaultService;

// What a generation is asked for: the context text, the writing options and
// the photos in strip order. Regenerating repeats one.
struct GenerationRequest
{
    QString context;
    CaptionOptionModel options;
    QList<PhotoModel> photos;
};

// The one shared view model of the home screen (also used by the photo strip,
// the option rows and the pickers): the daily allowance, the prompt and the
// caption generation, as the screens ask for them. The work itself is the
// caption generator's, which the command line shares.
class HomeViewModel : public BaseViewModel
{
    Q_OBJECT
public:
    using OptionKind = CaptionGenerator::OptionKind;
    using GenerationCompletion = std::function<void(const Result<ResponseData> &)>;

    HomeViewModel(UserDefaultService &userDefault, CaptionGenerator &generator, QObject *parent = nullptr);

    // --- Daily allowance ---
    void refreshDailyUsage(const Result<qint64> &answer, std::function<void(bool)> completion)
    {
        m_generator.refreshDailyUsage(answer, std::move(completion));
    }
    void requestTimeAndRefresh(std::function<void(bool)> completion = {})
    {
        m_generator.requestTimeAndRefresh(std::move(completion));
    }
    [[nodiscard]] bool checkUsageLeft() const { return m_generator.checkUsageLeft(); }

    // --- Prompt, with the stored writing options ---
    [[nodiscard]] QString promptOptionText(OptionKind kind, const QString &id) const
    {
        return m_generator.promptOptionText(kind, id);
    }
    // The selected caption language: the bare language (for the prompt) or
    // "name - language" (for the Language row); empty without a match.
    [[nodiscard]] QString selectedLanguageText(bool languageOnly) const;
    [[nodiscard]] QString composeUserPrompt(const QString &contextText) const;

    // --- Generation ---
    // Generates with the stored options. Every failure of the app's own
    // service is reported as generateError() (a service of the user's own
    // keeps its own words); a reply without a caption list as its own
    // error, and a cancelled call as GenerationErrors::cancelled(). The
    // result arrives later, on the main thread. The call tells of a busy
    // service's waits and can be cancelled.
    ChatCall *generateCaptions(const QString &contextText, const QList<PhotoModel> &photos,
                               GenerationCompletion completion);
    // The same with the request's own options. Captions that arrive are saved
    // to the history first (when there is one); historyIdOfLast() tells where.
    // A streamed reply's captions reach `progress` as they are written; the
    // completion then has the reply's captions, or what had arrived when it
    // stopped early (endedEarlyOfLast() says why) or was cancelled.
    ChatCall *generateCaptions(const GenerationRequest &request, GenerationCompletion completion,
                               CaptionGenerator::Progress progress = {});
    [[nodiscard]] std::optional<qint64> historyIdOfLast() const { return m_historyIdOfLast; }
    // Why the last captions delivered are fewer than the reply was to hold
    // (a stream that stopped after them); nothing when it ended as it should
    // or the user stopped it.
    [[nodiscard]] std::optional<Error> endedEarlyOfLast() const { return m_endedEarlyOfLast; }
    // The descriptions that came with the last captions (asked or not).
    [[nodiscard]] const AltTexts &altTextsOfLast() const { return m_altTextsOfLast; }
    // The history, found when the first captions arrive (not at start-up).
    void setHistory(std::function<HistoryRecorder *()> recorder) { m_history = std::move(recorder); }
    // What every failure of the service client is reported as.
    static Error generateError();

    UserDefaultService &userDefault;

private:
    void finishGeneration(const GenerationRequest &request, const GenerationOutcome &outcome,
                          const GenerationCompletion &completion);

    CaptionGenerator &m_generator;
    std::function<HistoryRecorder *()> m_history;
    std::optional<qint64> m_historyIdOfLast;
    std::optional<Error> m_endedEarlyOfLast;
    AltTexts m_altTextsOfLast;
};
