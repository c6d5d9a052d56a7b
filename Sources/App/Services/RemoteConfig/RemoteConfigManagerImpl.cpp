#include "Services/RemoteConfig/RemoteConfigManagerImpl.h"

#include "Bases/Reactive/Scheduler.h"
#include "Services/Captions/NetworkTable.h"
#include "Services/RemoteConfig/RemoteConfigClient.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/Support/Console.h"

#include <QPointer>
#include <QUrl>

RemoteConfigManagerImpl::RemoteConfigManagerImpl(UserDefaultService &userDefault, RemoteConfigClient &remoteConfig,
                                                 Scheduler *scheduler, QObject *parent)
    : QObject(parent)
    , m_userDefault(userDefault)
    , m_remoteConfig(remoteConfig)
    , m_scheduler(scheduler)
    , m_networkLimits(NetworkTable::bundled())
{
    // Set before the first fetch, because the client applies the larger of this interval and the
    // expiration passed to fetch(). With 0, CacheExpirationSeconds alone decides whether kept
    // values are fresh enough.
    m_remoteConfig.setMinimumFetchInterval(0);
    fetchAndActivate();
    listenForUpdates();
}

// The length still tells a missing key (0 characters) from one that is set, without printing any
// of it.
QString RemoteConfigManagerImpl::redactedKey(const QString &key)
{
    return QStringLiteral("<redacted, %1 characters>").arg(key.size());
}

// Rebuilds the address from its parsed parts for the console: scheme, host, port and path stay
// readable, while user info, query values and the fragment are replaced. A part added to the
// output here is printed as it stands unless it is hidden explicitly.
QString RemoteConfigManagerImpl::redactedEndpoint(const QString &endpoint)
{
    static const QString hidden = QStringLiteral("<redacted>");
    const QUrl url(endpoint, QUrl::StrictMode);
    if (endpoint.isEmpty())
        return endpoint;
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return hidden; // not an address we can take apart: show none of it
    QString text = url.scheme() + QStringLiteral("://");
    if (!url.userInfo().isEmpty())
        text += hidden + QLatin1Char('@');
    text += url.host(QUrl::FullyEncoded);
    // QUrl gives -1 when the address names no port, so a default port is not made up.
    if (url.port() >= 0)
        text += QLatin1Char(':') + QString::number(url.port());
    text += url.path(QUrl::FullyEncoded);
    if (url.hasQuery()) {
        QStringList items;
        for (const QString &item : url.query(QUrl::FullyEncoded).split(QLatin1Char('&'))) {
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            // A query item keeps its name only when it has an equals sign: of "k=abc&d", the "k="
            // remains while "abc" and the whole of "d" are hidden, since a bare item may itself be
            // the value.
            items << (equals < 0 ? hidden : item.left(equals) + QLatin1Char('=') + hidden);
        }
        text += QLatin1Char('?') + items.join(QLatin1Char('&'));
    }
    if (url.hasFragment())
        text += QLatin1Char('#') + hidden;
    return text;
}

void RemoteConfigManagerImpl::fetchAndActivate()
{
    // The client is held by reference and may call back after this object is gone, so both
    // completions check the pointer before using it.
    QPointer<RemoteConfigManagerImpl> self(this);
    if (m_scheduler) {
        m_scheduler->schedule(StartFetchLimitMs, this, [this] {
            goOnWithout(QStringLiteral("no answer within %1 s").arg(StartFetchLimitMs / 1000));
        });
    }
    m_remoteConfig.fetch(CacheExpirationSeconds, [self](const std::optional<Error> &fetchError) {
        if (!self)
            return;
        if (fetchError)
            return self->goOnWithout(fetchError->description);
        // Reads see active values only, so readConfig() has to wait for the activation to succeed.
        self->m_remoteConfig.activate([self](const std::optional<Error> &activateError) {
            if (!self)
                return;
            if (activateError)
                return self->goOnWithout(activateError->description);
            // "RC FETCH" names the set: the source's (a stand-in says "RC CONFIG SET: ").
            Console::line(QStringLiteral("RC FETCH"));
            self->m_startSettled = true;
            self->readConfig();
        });
    });
}

void RemoteConfigManagerImpl::goOnWithout(const QString &why)
{
    if (m_startSettled)
        return;
    const QString standIn = m_remoteConfig.activateStandIn();
    if (standIn.isEmpty())
        return; // nothing to go on with: the splash waits for the fetch
    m_startSettled = true;
    Console::line(QStringLiteral("RC CONFIG SET: %1 (the source: %2)").arg(standIn, why));
    readConfig();
}

void RemoteConfigManagerImpl::listenForUpdates()
{
    // A first launch gets no realtime updates for the whole run.
    if (m_userDefault.isFirstLaunch.get())
        return;
    QPointer<RemoteConfigManagerImpl> self(this);
    m_remoteConfig.addOnConfigUpdateListener([self](const std::optional<Error> &updateError) {
        // A failed update leaves the published values as they are; the listener stays registered
        // for the next change.
        if (!self || updateError)
            return;
        self->m_remoteConfig.activate([self](const std::optional<Error> &activateError) {
            if (!self || activateError)
                return;
            // Queued on the manager itself: dropped if it is gone by then.
            RemoteConfigManagerImpl *manager = self.data();
            QMetaObject::invokeMethod(
                manager,
                [manager] {
                    Console::line(QStringLiteral("RC REALTIME"));
                    manager->readConfig();
                },
                Qt::QueuedConnection);
        });
    });
}

// Publishes the plain values first, then the JSON ones. There is no rollback: when a JSON key
// fails, what was accepted before it stays published, and the completion relay is not touched by
// this read.
void RemoteConfigManagerImpl::readConfig()
{
    const QString apiKey = m_remoteConfig.stringValue(QStringLiteral("api_key"));
    m_apiKey.accept(apiKey);
    Console::line(QStringLiteral("RC API CONFIG 1: ") + redactedKey(apiKey));

    const QString endpoint = m_remoteConfig.stringValue(QStringLiteral("api_endpoint"));
    m_apiEndpoint.accept(endpoint);
    Console::line(QStringLiteral("RC API CONFIG 2: ") + redactedEndpoint(endpoint));

    const bool usingLocalKey = m_remoteConfig.boolValue(QStringLiteral("is_using_local_key"));
    m_isUsingLocalKey.accept(usingLocalKey);
    Console::line(QStringLiteral("RC API CONFIG 3: ") + (usingLocalKey ? QStringLiteral("true") : QStringLiteral("false")));

    // No line of its own: the console's lines are a fixed sequence.
    m_streamReplies.accept(m_remoteConfig.boolValue(QStringLiteral("stream_replies")));

    if (!readJsonKeys())
        return;
    // Accepted last, so a subscriber reacting to it finds the other relays already filled from the
    // same read.
    m_didGetConfig.accept(true);
    Console::line(QStringLiteral("RC LOAD DONE!!!"));
}

namespace {
// Decodes one JSON key; on failure prints the "Error: " line and says stop.
template <typename T, typename Decode>
bool decodeKey(const RemoteConfigClient &client, const char *key, Decode decode, T *out)
{
    // Two steps can fail, parsing the text and decoding the JSON into the model. In both cases
    // *out is left unchanged and the caller must not publish it.
    Result<QJsonValue> json = RemoteConfigText::parse(client.dataValue(QString::fromLatin1(key)));
    if (!json.ok()) {
        Console::line(QStringLiteral("Error: ") + json.error().description);
        return false;
    }
    auto value = decode(json.value());
    if (!value.ok()) {
        Console::line(QStringLiteral("Error: ") + value.error().description);
        return false;
    }
    *out = value.value();
    return true;
}
} // namespace

// The order of the keys matters, since the first failure ends the read. If "country_configs" is
// malformed, the prompt, limit, writing option and server model relays already hold new values,
// while the rating, onboarding, usage and network limit relays keep their former ones.
bool RemoteConfigManagerImpl::readJsonKeys()
{
    PromptConfigModel prompt;
    if (!decodeKey(m_remoteConfig, "prompt_configs", &PromptConfigModel::fromJson, &prompt))
        return false;
    m_promptConfig.accept(prompt);
    Console::line(QStringLiteral("RC CONFIG 1: ") + prompt.describe());

    LimitConfigModel limits;
    if (!decodeKey(m_remoteConfig, "limit_configs", &LimitConfigModel::fromJson, &limits))
        return false;
    m_limitConfig.accept(limits);
    Console::line(QStringLiteral("RC CONFIG 2: ") + limits.describe());

    QList<WritingOptionModel> options;
    if (!decodeKey(m_remoteConfig, "writing_options", &WritingOptionModel::listFromJson, &options))
        return false;
    m_writingOption.accept(options);
    QStringList described;
    for (const auto &option : options)
        described << option.describe();
    Console::line(QStringLiteral("RC CONFIG 3: [") + described.join(QStringLiteral(", ")) + QLatin1Char(']'));

    // Plain text needs no decoding and cannot stop the read; an absent key publishes an empty
    // string.
    const QString model = m_remoteConfig.stringValue(QStringLiteral("server_model"));
    m_serverModel.accept(model);
    Console::line(QStringLiteral("RC CONFIG 4: ") + model);

    QList<CountryModel> countries;
    if (!decodeKey(m_remoteConfig, "country_configs", &CountryModel::listFromJson, &countries))
        return false;
    m_countryList.accept(countries);
    Console::line(QStringLiteral("RC CONFIG 5: ") + QString::number(countries.size()));

    RatingPopupModel rating;
    if (!decodeKey(m_remoteConfig, "rating_config", &RatingPopupModel::fromJson, &rating))
        return false;
    m_ratingConfig.accept(rating);
    // Called only once the rating has decoded: seeding from a default-built model would use up the
    // single seeding.
    bootstrapReviewCounter(rating);
    Console::line(QStringLiteral("RC CONFIG 6: ") + rating.describe());

    OnboardingVersion onboarding;
    if (!decodeKey(m_remoteConfig, "onboarding", &OnboardingVersion::fromJson, &onboarding))
        return false;
    m_obConfig.accept(onboarding);
    Console::line(QStringLiteral("RC MONETIZATION 2: ") + onboarding.describe());

    UsageConfigModel usage;
    if (!decodeKey(m_remoteConfig, "usage_configs", &UsageConfigModel::fromJson, &usage))
        return false;
    m_usageConfig.accept(usage);
    Console::line(QStringLiteral("RC MONETIZATION 4: ") + usage.describe());

    // Comes after the required keys and returns nothing, so a bad table prints an error but does
    // not keep the read from counting as complete.
    readNetworkLimits();
    return true;
}

void RemoteConfigManagerImpl::readNetworkLimits()
{
    // A deployment written before the table moved here has no such key: the
    // bundled table is then the one that holds.
    const QByteArray data = m_remoteConfig.dataValue(QStringLiteral("network_limits"));
    // Starting from the bundled table covers a missing, blank or malformed key alike. A table
    // published by an earlier read is not kept: if a later configuration drops the key, the
    // bundled one takes its place.
    QList<CaptionLength::Network> table = NetworkTable::bundled();
    if (!data.trimmed().isEmpty()) {
        Result<QJsonValue> json = RemoteConfigText::parse(data);
        // A parse error is carried over into the rows' type, so the one branch below reports both
        // kinds of failure.
        Result<QList<CaptionLength::Network>> rows =
            json.ok() ? NetworkTable::fromJson(json.value()) : Result<QList<CaptionLength::Network>>(json.error());
        if (rows.ok())
            table = rows.value();
        else
            Console::line(QStringLiteral("Error: ") + rows.error().description);
    }
    m_networkLimits.accept(table);
    Console::line(QStringLiteral("RC CONFIG 7: ") + NetworkTable::describe(table));
}

// Runs with each read that gets as far as the rating, realtime ones included; the didSet flag in
// the user defaults is what keeps a count already in use from being overwritten.
void RemoteConfigManagerImpl::bootstrapReviewCounter(const RatingPopupModel &rating)
{
    // Seeded once per installation; a later change of the count does not reach it.
    if (m_userDefault.ratingConfig.get().didSet)
        return;
    m_userDefault.ratingConfig.change([](RatingModel &m) { m.didSet = true; });
    m_userDefault.ratingConfig.change([&rating](RatingModel &m) { m.remainingCount = rating.call_api.count; });
}
