/*
 * Reads the settings screen's lists from a file or resource and decodes them into rows. The two
 * steps are separate: read gives the bytes, and decodeApps or decodeAbouts takes them. Both
 * decoders rest on decodeRows, which checks the JSON and hands back plain strings in the order of
 * the keys asked for.
 */
#include "Services/Setting/SettingData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Every key a string, or nothing.
std::optional<QList<QStringList>> decodeRows(const QByteArray &json, const QStringList &keys)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<QStringList> rows;
    // An array without entries gives an empty list, which is not the same as nothing.
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        QStringList row;
        for (const QString &key : keys) {
            // An absent key fails this test as well, while an empty string passes.
            if (!object.value(key).isString())
                return std::nullopt;
            row << object.value(key).toString();
        }
        rows << row;
    }
    return rows;
}
} // namespace

std::optional<QList<AppModel>> SettingData::decodeApps(const QByteArray &json)
{
    const auto rows = decodeRows(json, {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("thumb")});
    if (!rows)
        return std::nullopt;
    QList<AppModel> out;
    // The indexes follow the key order given above; change both together.
    for (const QStringList &r : *rows)
        out.append(AppModel{r[0], r[1], r[2]});
    return out;
}

std::optional<QList<AboutModel>> SettingData::decodeAbouts(const QByteArray &json)
{
    // "link" must be present even for a row without a link, as an empty string.
    const auto rows = decodeRows(json, {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("icon"),
                                        QStringLiteral("link")});
    if (!rows)
        return std::nullopt;
    QList<AboutModel> out;
    for (const QStringList &r : *rows)
        out.append(AboutModel{r[0], r[1], r[2], r[3]});
    return out;
}

std::optional<QByteArray> SettingData::read(const QUrl &source)
{
    QString path;
    // Qt opens resources by a path starting with a colon: qrc:/a.json becomes :/a.json.
    if (source.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + source.path();
    else if (source.isLocalFile())
        path = source.toLocalFile();
    else
        return std::nullopt;
    QFile file(path);
    constexpr qint64 maxBytes = 1 << 20;
    // A file of exactly 1048576 bytes is still read. The bound on the read below holds even if the
    // file grows after this check.
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return std::nullopt;
    return file.read(maxBytes);
}
