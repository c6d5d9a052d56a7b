// The values of the remote configuration's JSON keys (prompt texts, limits,
// writing options, countries, rating, onboarding, usage). Each input is the
// text of one key as a source serves it, and every key's decoder reads it:
// the decoders share the JSON text parser, and an input that one of them
// accepts is a good start for mutating towards the others.

#include "ConfigModelChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::quietQt();
    const QByteArray text = Fuzz::bytes(data, size);
    const Result<QJsonValue> json = RemoteConfigText::parse(text);
    if (!json.ok()) {
        Fuzz::check(!json.error().description.isEmpty(), "a parse error without a description");
        return 0;
    }
    for (const Fuzz::ConfigKey &key : Fuzz::configKeys)
        key.check(json.value());
    return 0;
}
