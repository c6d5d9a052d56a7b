#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// One "OUR APPS" row: another application, by its software-centre id.
struct AppModel
{
    QString id;
    QString name;
    QString thumb; // an image of the app's own
    friend bool operator==(const AppModel &, const AppModel &) = default;
};

// One "ABOUT" row: a link, or (empty link) share / feedback.
struct AboutModel
{
    QString id;
    QString name;
    QString icon;
    QString link;
    friend bool operator==(const AboutModel &, const AboutModel &) = default;
};

// The settings screen's two lists, shipped with the app (or pointed elsewhere
// by the deployment). Strict: a JSON array of objects in which every listed
// key is a string; other keys are ignored; any fault gives nothing at all.
namespace SettingData {

[[nodiscard]] std::optional<QList<AppModel>> decodeApps(const QByteArray &json);
[[nodiscard]] std::optional<QList<AboutModel>> decodeAbouts(const QByteArray &json);

// The bytes of a file: or qrc: source (at most 1 MiB); nothing when unreadable.
[[nodiscard]] std::optional<QByteArray> read(const QUrl &source);

} // namespace SettingData
