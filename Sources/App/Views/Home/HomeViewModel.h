#pragma once

#include "Bases/BaseViewModel.h"
#include "Services/Generation/ChatWire.h"
#include "Services/Image/PhotoModel.h"
#include "Services/Support/Error.h"

#include <functional>

class APIClient;
class ModelManager;
class NetworkTimeService;
class RemoteConfigManager;
class UserDefaultService;

// The one shared view model of the home screen (also used by the photo strip,
// the option rows and the pickers): the daily allowance, the prompt and the
// caption generation.
class HomeViewModel : public BaseViewModel
{
    Q_OBJECT
public:
    enum class OptionKind { length, tone, audience };
    using GenerationCompletion = std::function<void(const Result<ResponseData> &)>;

    HomeViewModel(UserDefaultService &userDefault, RemoteConfigManager &remoteConfig, ModelManager &modelManager,
                  NetworkTimeService &networkTime, APIClient &apiClient, QObject *parent = nullptr);

    // --- Daily allowance ---
    // Brings the stored 24-hour window up to date with a network-time answer
    // (seconds since 1970, or the error). Runs on the next turn of the event
    // loop; the completion says whether a network time was available.
    void refreshDailyUsage(const Result<qint64> &answer, std::function<void(bool)> completion);
    // Asks for the network time and refreshes with the answer.
    void requestTimeAndRefresh(std::function<void(bool)> completion = {});
    // After a refresh: may a generation start?
    [[nodiscard]] bool checkUsageLeft() const;

    // --- Prompt ---
    // The display text of an option for the prompt: the audience's name, or a
    // length's / tone's "name (description)"; empty when there is no such option.
    [[nodiscard]] QString promptOptionText(OptionKind kind, const QString &id) const;
    // The selected caption language: the bare language (for the prompt) or
    // "name - language" (for the Language row); empty without a match.
    [[nodiscard]] QString selectedLanguageText(bool languageOnly) const;
    // The user prompt for this context text, from the templates and the stored options.
    [[nodiscard]] QString composeUserPrompt(const QString &contextText) const;

    // --- Generation ---
    // Composes the prompt, sends it with every photo, decodes the captions and
    // counts the generation. The result arrives later, on the main thread.
    void generateCaptions(const QString &contextText, const QList<PhotoModel> &photos,
                          GenerationCompletion completion);
    // What every failure of the service client is reported as.
    static Error generateError();

    UserDefaultService &userDefault;

private:
    void applyRefresh(const Result<qint64> &answer, const std::function<void(bool)> &completion);
    void handleReply(const std::optional<QString> &text, const GenerationCompletion &completion);

    RemoteConfigManager &m_remoteConfig;
    ModelManager &m_modelManager;
    NetworkTimeService &m_networkTime;
    APIClient &m_apiClient;
};
