#pragma once

#include "Bases/Reactive/ValueRelay.h"
#include "Services/Captions/CaptionLength.h"
#include "Services/RemoteConfig/RemoteConfigModels.h"

// Every remote value on its own relay. Only the implementation publishes; the
// rest of the app reads current values or subscribes.
class RemoteConfigManager
{
public:
    virtual ~RemoteConfigManager() = default;

    virtual ValueRelay<QString> &apiKeyPublisher() = 0;
    virtual ValueRelay<QString> &apiEndpointPublisher() = 0;
    virtual ValueRelay<bool> &isUsingLocalKeyPublisher() = 0;
    virtual ValueRelay<OnboardingVersion> &obConfigPublisher() = 0;
    virtual ValueRelay<PromptConfigModel> &promptConfigPulisher() = 0; // spelled so
    virtual ValueRelay<LimitConfigModel> &limitConfigPublisher() = 0;
    virtual ValueRelay<RatingPopupModel> &ratingConfigPublisher() = 0;
    virtual ValueRelay<QList<WritingOptionModel>> &writingOptionPublisher() = 0;
    virtual ValueRelay<QList<CountryModel>> &countryListPublisher() = 0;
    virtual ValueRelay<QString> &serverModelPublisher() = 0;
    virtual ValueRelay<UsageConfigModel> &usageConfigPublisher() = 0;
    // The networks' rules ("network_limits"): the bundled table until a
    // configuration that carries its own is read.
    virtual ValueRelay<QList<CaptionLength::Network>> &networkLimitsPublisher() = 0;
    // "stream_replies": whether requests to the app's service ask for a
    // streamed reply (false unless the deployment says "true").
    virtual ValueRelay<bool> &streamRepliesPublisher() = 0;
    // True after each complete read.
    virtual ValueRelay<bool> &didGetConfigPublisher() = 0;
};
