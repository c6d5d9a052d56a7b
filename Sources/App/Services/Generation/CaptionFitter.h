#pragma once

#include "Services/Captions/CaptionLength.h"
#include "Services/Settings/StoredModels.h"
#include "Services/Support/Error.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class APIClient;
class CaptionGenerator;
class ModelManager;
class RemoteConfigManager;
class UserDefaultService;

// One caption to be made to fit one network.
struct FitRequest
{
    QString caption;                // as shown: the user's edit when there is one
    CaptionLength::Network network; // with the user's limit in place
    CaptionOptionModel options;     // the generation's: language, mood, emojis, hashtags
    QStringList altTexts;           // the photos' descriptions: what the photos show
};

// How a fit ended: the attempt that fits, or the closest of the tries.
struct FitOutcome
{
    std::optional<QString> text; // none: no attempt came back (then `error`)
    CaptionLength::Fit fit;      // the attempt as the network counts it
    int tries = 0;               // requests answered with an attempt
    std::optional<Error> error;

    [[nodiscard]] bool fits() const { return text && fit.fits(); }
};

// "Fit for X": asks the service to rewrite a caption for a network (its limit
// and way of counting stated in the prompt, the caption's language, mood,
// emoji and hashtag rules kept, no photos sent: the descriptions say what
// they show) and checks each answer with our own counter. A rewrite that
// does not fit is tried once more, with what was wrong; then the closest
// attempt is the answer. A fit is one generation against the allowance when
// it goes to the app's own service and an attempt came back; the user's own
// service does not count (the caller checks the allowance first only then).
class CaptionFitter : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxTries = 2;
    using Completion = std::function<void(const FitOutcome &)>;

    CaptionFitter(UserDefaultService &userDefault, RemoteConfigManager &remoteConfig, ModelManager &modelManager,
                  APIClient &apiClient, const CaptionGenerator &generator, QObject *parent = nullptr);

    // The network's rule as the prompt states it: "at most 280 characters,
    // counted as X counts them: …".
    [[nodiscard]] static QString ruleText(const CaptionLength::Network &network);
    // What was wrong with an attempt, as the second try states it.
    [[nodiscard]] static QString problemText(const CaptionLength::Fit &fit);
    // The first try's prompt (the configuration's "fit"), and the second's
    // (that with "fit_again" after it).
    [[nodiscard]] QString composeRequest(const FitRequest &request) const;
    [[nodiscard]] QString composeRetry(const FitRequest &request, const QString &previous,
                                       const CaptionLength::Fit &fit) const;
    // Whether the configuration asks for rewrites at all (its "fit" text is not empty).
    [[nodiscard]] bool available() const;
    // Whether a fit counts against the daily allowance now.
    [[nodiscard]] bool countsAgainstAllowance() const;

    // The outcome arrives later, on this thread, never inside this call, and
    // not at all once this object is gone.
    void fit(const FitRequest &request, Completion completion);

private:
    struct Attempt;
    void send(const FitRequest &request, const QString &prompt, std::shared_ptr<Attempt> attempt);
    void finish(const std::shared_ptr<Attempt> &attempt);

    UserDefaultService &m_userDefault;
    RemoteConfigManager &m_remoteConfig;
    ModelManager &m_modelManager;
    APIClient &m_apiClient;
    const CaptionGenerator &m_generator;
};
