#pragma once

#include "Services/RemoteConfig/RemoteConfigManager.h"

#include <QObject>

class RemoteConfigClient;
class Scheduler;
class UserDefaultService;

// Fetches the configuration when created, activates it and reads every key
// into its relay, in a fixed order, printing one console line per key. The
// JSON keys decode strictly: the first failure ends the read ("Error: …"),
// relays already published keep their new values and didGetConfigPublisher is
// not set by that read. "network_limits" came later and is optional: without
// it, or when it does not decode ("Error: …" too), the bundled table holds and
// the read goes on. On launches after the first, realtime updates re-read.
//
// The start does not wait for the source for ever: when the fetch fails, or
// has not answered within StartFetchLimitMs, the values the client can stand
// on (the set kept from an earlier run, else the bundled defaults) are read
// instead, and "RC CONFIG SET: …" says which; a fetch that succeeds later is
// read over them as usual ("RC FETCH" says so).
class RemoteConfigManagerImpl final : public QObject, public RemoteConfigManager
{
    Q_OBJECT
public:
    static constexpr qint64 CacheExpirationSeconds = 1800;

    static constexpr qint64 StartFetchLimitMs = 4000;

    // Without a scheduler a fetch that never answers is waited for; a failed
    // one still falls back at once.
    RemoteConfigManagerImpl(UserDefaultService &userDefault, RemoteConfigClient &remoteConfig,
                            Scheduler *scheduler = nullptr, QObject *parent = nullptr);

    ValueRelay<QString> &apiKeyPublisher() override { return m_apiKey; }
    ValueRelay<QString> &apiEndpointPublisher() override { return m_apiEndpoint; }
    ValueRelay<bool> &isUsingLocalKeyPublisher() override { return m_isUsingLocalKey; }
    ValueRelay<OnboardingVersion> &obConfigPublisher() override { return m_obConfig; }
    ValueRelay<PromptConfigModel> &promptConfigPulisher() override { return m_promptConfig; }
    ValueRelay<LimitConfigModel> &limitConfigPublisher() override { return m_limitConfig; }
    ValueRelay<RatingPopupModel> &ratingConfigPublisher() override { return m_ratingConfig; }
    ValueRelay<QList<WritingOptionModel>> &writingOptionPublisher() override { return m_writingOption; }
    ValueRelay<QList<CountryModel>> &countryListPublisher() override { return m_countryList; }
    ValueRelay<QString> &serverModelPublisher() override { return m_serverModel; }
    ValueRelay<UsageConfigModel> &usageConfigPublisher() override { return m_usageConfig; }
    ValueRelay<QList<CaptionLength::Network>> &networkLimitsPublisher() override { return m_networkLimits; }
    ValueRelay<bool> &streamRepliesPublisher() override { return m_streamReplies; }
    ValueRelay<bool> &didGetConfigPublisher() override { return m_didGetConfig; }

    // A key shown in the console: never in the clear, only its length.
    static QString redactedKey(const QString &key);
    // An endpoint shown in the console: a deployment may carry a key in it
    // (user:pass@, ?key=), so the user-info and every query value are hidden.
    static QString redactedEndpoint(const QString &endpoint);

private:
    void fetchAndActivate();
    // The start's fetch failed or is late: go on with the stand-in set, once.
    void goOnWithout(const QString &why);
    void listenForUpdates();
    void readConfig();
    bool readJsonKeys();
    void bootstrapReviewCounter(const RatingPopupModel &rating);
    void readNetworkLimits();

    UserDefaultService &m_userDefault;
    RemoteConfigClient &m_remoteConfig;
    Scheduler *m_scheduler = nullptr;
    bool m_startSettled = false; // the start's fetch was read, or a stand-in instead

    ValueRelay<QString> m_apiKey;
    ValueRelay<QString> m_apiEndpoint;
    ValueRelay<bool> m_isUsingLocalKey{false};
    ValueRelay<OnboardingVersion> m_obConfig;
    ValueRelay<PromptConfigModel> m_promptConfig;
    ValueRelay<LimitConfigModel> m_limitConfig;
    ValueRelay<RatingPopupModel> m_ratingConfig;
    ValueRelay<QList<WritingOptionModel>> m_writingOption;
    ValueRelay<QList<CountryModel>> m_countryList;
    ValueRelay<QString> m_serverModel;
    ValueRelay<UsageConfigModel> m_usageConfig;
    ValueRelay<QList<CaptionLength::Network>> m_networkLimits;
    ValueRelay<bool> m_streamReplies{false};
    ValueRelay<bool> m_didGetConfig{false};
};
