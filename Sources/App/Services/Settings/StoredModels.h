#pragma once

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <optional>

// The records kept in the preference store, each as one JSON object.
// Reading is strict: every member is required and must have its JSON type;
// members not listed are ignored.

// The user's current writing options. `isAltText` (an image description per
// photo, asked in the same request) came later: a record without it reads as
// on, so no stored choice is lost by reading an older record.
struct CaptionOptionModel
{
    bool isEmoji = false;
    bool isHashtags = false;
    QString lengthId = QStringLiteral("length_auto");
    QString toneId = QStringLiteral("tone_auto");
    QString targetAudienceId = QStringLiteral("audience_auto");
    QString countryId = QStringLiteral("us");
    bool didSetSwitchValue = false;
    bool isAltText = true;

    [[nodiscard]] QJsonValue toJson() const;
    static std::optional<CaptionOptionModel> fromJson(const QJsonValue &value);
    friend bool operator==(const CaptionOptionModel &, const CaptionOptionModel &) = default;
};

// State of the review card that follows successful generations.
struct RatingModel
{
    bool didSet = false;
    bool didShow = false;
    qint64 remainingCount = 0;

    [[nodiscard]] QJsonValue toJson() const;
    static std::optional<RatingModel> fromJson(const QJsonValue &value);
    friend bool operator==(const RatingModel &, const RatingModel &) = default;
};

// The daily allowance window: its start in network-time seconds since 1970 and
// the generations counted in it.
struct DailyUsageModel
{
    qint64 time = 0;
    qint64 count = 0;

    [[nodiscard]] QJsonValue toJson() const;
    static std::optional<DailyUsageModel> fromJson(const QJsonValue &value);
    friend bool operator==(const DailyUsageModel &, const DailyUsageModel &) = default;
};

// The user's choices about the networks' badges: which are shown (a network
// not named here follows its table row's default) and the limits the user
// set for networks whose limit is their server's.
struct NetworkChoiceModel
{
    QHash<QString, bool> shown;
    QHash<QString, qint64> limits;

    [[nodiscard]] QJsonValue toJson() const;
    static std::optional<NetworkChoiceModel> fromJson(const QJsonValue &value);
    friend bool operator==(const NetworkChoiceModel &, const NetworkChoiceModel &) = default;
};

// Where the user's own service key is kept and the origin (scheme://host:port)
// it was entered for: it is sent there only. The key itself is in a
// SecretStore. `place` is "keyring", "file" or "none" (no key); empty means
// nothing was ever recorded (a key stored before keys had an address). The
// stale flags name a place an older key could not be removed from.
struct ServiceKeyModel
{
    QString origin;
    QString place;
    bool staleKeyring = false;
    bool staleFile = false;

    [[nodiscard]] QJsonValue toJson() const;
    static std::optional<ServiceKeyModel> fromJson(const QJsonValue &value);
    friend bool operator==(const ServiceKeyModel &, const ServiceKeyModel &) = default;
};

// The last network time the app believed: Unix milliseconds, the boot clock
// then (milliseconds, counting suspend) and that boot's id. `time` 0: none yet.
struct NetworkTimeReferenceModel
{
    qint64 time = 0;
    qint64 boot = 0;
    QString bootId;

    [[nodiscard]] QJsonValue toJson() const;
    static std::optional<NetworkTimeReferenceModel> fromJson(const QJsonValue &value);
    friend bool operator==(const NetworkTimeReferenceModel &, const NetworkTimeReferenceModel &) = default;
};
