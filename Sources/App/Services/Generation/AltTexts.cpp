/*
 * Reads image descriptions out of a model's reply and counts those still lacking. The list is
 * always filled to the photo count, so an index is a photo's position and a gap is an empty
 * string: with three photos and two descriptions, the third text is empty and missing() returns 1.
 */
#include "Services/Generation/AltTexts.h"

#include "Services/Generation/ChatWire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

int AltTexts::missing() const
{
    if (!asked)
        return 0;
    int count = 0;
    for (const QString &text : texts)
        if (text.trimmed().isEmpty())
            ++count;
    return count;
}

std::optional<QStringList> AltTexts::fromContent(const QString &content, int photoCount)
{
    const QJsonValue alt = QJsonDocument::fromJson(ResponseData::payloadOf(content)).object().value(QLatin1String("alt"));
    if (!alt.isArray() || photoCount <= 0)
        return std::nullopt;
    const QJsonArray list = alt.toArray();
    QStringList texts;
    for (qsizetype i = 0; i < photoCount; ++i) {
        const QJsonValue item = i < list.size() ? list.at(i) : QJsonValue();
        const QJsonValue text = item.isObject() ? item.toObject().value(QLatin1String("describe")) : item;
        texts << (text.isString() ? text.toString().trimmed() : QString());
    }
    return texts;
}
