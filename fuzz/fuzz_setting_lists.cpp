// The settings screen's two lists ("OUR APPS" and "ABOUT"), which a
// deployment can point at a file of its own. Either list decodes completely
// or not at all; a decoded row carries the texts of its JSON object.

#include "FuzzSupport.h"

#include "Services/Setting/SettingData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
void checkRowText(const QJsonValue &row, const char *key, const QString &value)
{
    Fuzz::check(row.toObject().value(QLatin1String(key)).toString() == value, "a row's text differs from the JSON");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::quietQt();
    const QByteArray bytes = Fuzz::bytes(data, size);
    const std::optional<QList<AppModel>> apps = SettingData::decodeApps(bytes);
    const std::optional<QList<AboutModel>> abouts = SettingData::decodeAbouts(bytes);
    if (!apps && !abouts)
        return 0;

    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    Fuzz::check(json.isArray(), "a list decoded from JSON that is not an array");
    const QJsonArray rows = json.array();
    if (apps) {
        Fuzz::check(apps->size() == rows.size(), "not one app row per array element");
        for (qsizetype i = 0; i < rows.size(); ++i) {
            checkRowText(rows.at(i), "id", apps->at(i).id);
            checkRowText(rows.at(i), "name", apps->at(i).name);
            checkRowText(rows.at(i), "thumb", apps->at(i).thumb);
        }
    }
    if (abouts) {
        Fuzz::check(abouts->size() == rows.size(), "not one about row per array element");
        for (qsizetype i = 0; i < rows.size(); ++i) {
            checkRowText(rows.at(i), "id", abouts->at(i).id);
            checkRowText(rows.at(i), "name", abouts->at(i).name);
            checkRowText(rows.at(i), "icon", abouts->at(i).icon);
            checkRowText(rows.at(i), "link", abouts->at(i).link);
        }
    }
    return 0;
}
