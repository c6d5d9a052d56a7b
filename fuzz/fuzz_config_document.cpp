// One configuration document as a source serves it ({"entries": {...}} with
// an optional "state"), followed the way the app follows it: every JSON-valued
// entry it carries goes on to its key's decoder.

#include "ConfigModelChecks.h"

#include "Services/RemoteConfig/Client/ConfigDocument.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::quietQt();
    const QByteArray bytes = Fuzz::bytes(data, size);
    const Result<ConfigDocument> document = ConfigDocument::decode(bytes);
    if (!document.ok()) {
        Fuzz::check(!document.error().description.isEmpty(), "a refused document says why");
        return 0;
    }

    // What was accepted is a JSON object, and its state decides the kind.
    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    Fuzz::check(json.isObject(), "a document that is not a JSON object was accepted");
    const QJsonObject root = json.object();
    const QString state = root.value(QLatin1String("state")).toString();
    switch (document.value().kind) {
    case ConfigDocument::Kind::NoChange:
        Fuzz::check(state == QLatin1String("NO_CHANGE"), "\"no change\" without the NO_CHANGE state");
        Fuzz::check(document.value().entries.isEmpty(), "\"no change\" with entries");
        return 0;
    case ConfigDocument::Kind::Empty:
        Fuzz::check(state == QLatin1String("NO_TEMPLATE") || state == QLatin1String("EMPTY_CONFIG"),
                    "an empty configuration without an empty state");
        Fuzz::check(document.value().entries.isEmpty(), "an empty configuration with entries");
        return 0;
    case ConfigDocument::Kind::Entries:
        break;
    }

    const QJsonObject entries = root.value(QLatin1String("entries")).toObject();
    if (!Fuzz::mentionsByteOrderMark(bytes)) {
        Fuzz::check(document.value().entries.size() == entries.size(), "not one entry per member of \"entries\"");
        for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
            Fuzz::check(document.value().entries.value(it.key()) == it.value().toString(), "an entry's text differs");
    }

    for (const Fuzz::ConfigKey &key : Fuzz::configKeys) {
        const auto entry = document.value().entries.constFind(QString::fromLatin1(key.name));
        if (entry != document.value().entries.constEnd())
            Fuzz::checkKeyText(key, entry.value().toUtf8());
    }
    return 0;
}
