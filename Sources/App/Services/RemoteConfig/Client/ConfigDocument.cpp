/*
 * Turns the bytes of a configuration document into a ConfigDocument or an error that names the
 * first problem found. The checks run from the outside in: size, JSON syntax, top-level object,
 * state, then the entries. A document is accepted whole or not at all.
 */
#include "Services/RemoteConfig/Client/ConfigDocument.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {
Error invalid(const QString &why)
{
    return Error::app(QStringLiteral("The configuration document is invalid: %1").arg(why));
}
} // namespace

Result<ConfigDocument> ConfigDocument::decode(const QByteArray &bytes)
{
    // Tested before parsing, so an oversize document costs no parsing time or memory.
    if (bytes.size() > MaxBytes)
        return invalid(QStringLiteral("larger than %1 bytes").arg(MaxBytes));

    QJsonParseError parseError{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return invalid(QStringLiteral("not JSON (%1 at offset %2)").arg(parseError.errorString()).arg(parseError.offset));
    if (!json.isObject())
        return invalid(QStringLiteral("not a JSON object"));
    const QJsonObject root = json.object();

    ConfigDocument document;
    const QJsonValue state = root.value(QStringLiteral("state"));
    // The state is examined before the entries because the states handled here return without
    // needing any. Any other string falls through, and the document is then judged by its entries
    // alone.
    if (!state.isUndefined()) {
        if (!state.isString())
            return invalid(QStringLiteral("\"state\" is not a string"));
        const QString name = state.toString();
        if (name == QLatin1String("NO_CHANGE")) {
            document.kind = Kind::NoChange;
            return document;
        }
        if (name == QLatin1String("NO_TEMPLATE") || name == QLatin1String("EMPTY_CONFIG")) {
            document.kind = Kind::Empty;
            return document;
        }
    }

    // An empty object passes and gives Kind::Entries with no entries, which stays distinct from
    // Kind::Empty.
    const QJsonValue entries = root.value(QStringLiteral("entries"));
    if (entries.isUndefined())
        return invalid(QStringLiteral("\"entries\" is missing"));
    if (!entries.isObject())
        return invalid(QStringLiteral("\"entries\" is not an object"));
    const QJsonObject object = entries.toObject();
    document.entries.reserve(object.size());
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // For {"a": "1", "b": 2} the error names b, and the already inserted a is discarded with
        // the local document.
        if (!it.value().isString())
            return invalid(QStringLiteral("the value of \"%1\" is not a string").arg(it.key()));
        document.entries.insert(it.key(), it.value().toString());
    }
    return document;
}
