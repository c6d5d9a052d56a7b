#pragma once

#include "Services/Settings/Key.h"
#include "Services/Settings/PreferenceStore.h"
#include "Services/Support/JsonReader.h"

#include <QJsonValue>
#include <QString>
#include <optional>

// How each entry's value type maps to JSON. Records bring their own
// toJson/fromJson; truth values and text are bare JSON literals.
template <typename T>
struct JsonCoding
{
    static QJsonValue encode(const T &value) { return value.toJson(); }
    static std::optional<T> decode(const QJsonValue &json) { return T::fromJson(json); }
};

template <>
struct JsonCoding<bool>
{
    static QJsonValue encode(bool value) { return value; }
    static std::optional<bool> decode(const QJsonValue &json)
    {
        if (!json.isBool())
            return std::nullopt;
        return json.toBool();
    }
};

template <>
struct JsonCoding<QString>
{
    static QJsonValue encode(const QString &value) { return value; }
    static std::optional<QString> decode(const QJsonValue &json)
    {
        if (!json.isString())
            return std::nullopt;
        return json.toString();
    }
};

// One typed entry of the preference store, kept as JSON text under its key.
// Reads never fail: nothing stored, or anything that does not decode as T,
// reads as the default and leaves the stored text as it is. Nothing is cached.
template <typename T>
class UserDefaultWrapper
{
public:
    UserDefaultWrapper(PreferenceStore &store, Key key, T defaultValue)
        : m_store(store)
        , m_key(key)
        , m_default(std::move(defaultValue))
    {
    }

    [[nodiscard]] T get() const { return decoded(m_store.text(keyText(m_key))); }

    void set(const T &value) { m_store.setText(keyText(m_key), encoded(value)); }

    // A change in place: read the whole value, change the copy, write it back;
    // as one step across processes (PreferenceStore::update), so the app and
    // the command line running together lose neither's change.
    template <typename Fn>
    void change(Fn &&fn)
    {
        m_store.update(keyText(m_key), [this, &fn](const std::optional<QString> &stored) {
            T value = decoded(stored);
            fn(value);
            return encoded(value);
        });
    }

    [[nodiscard]] Key key() const { return m_key; }
    [[nodiscard]] const T &defaultValue() const { return m_default; }

private:
    [[nodiscard]] T decoded(const std::optional<QString> &text) const
    {
        if (!text)
            return m_default;
        QJsonValue json;
        if (!JsonText::parse(text->toUtf8(), &json))
            return m_default;
        return JsonCoding<T>::decode(json).value_or(m_default);
    }
    [[nodiscard]] static QString encoded(const T &value) { return JsonText::serialize(JsonCoding<T>::encode(value)); }

    PreferenceStore &m_store;
    Key m_key;
    T m_default;
};
