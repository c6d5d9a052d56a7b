#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// Strict reading of JSON objects into value types: every member asked for must
// be present, non-null and of the asked type; integers must be whole numbers.
// The first failure is kept (with the path that led to it) and later reads
// become no-ops, so a decoder reads all its members and checks ok() once.
class JsonReader
{
public:
    JsonReader(const QJsonValue &value, QString path);

    [[nodiscard]] bool ok() const { return m_error.isEmpty(); }
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] bool isObject() const { return m_value.isObject(); }

    QString string(const char *key);
    bool boolean(const char *key);
    qint64 int64(const char *key);
    QJsonObject object(const char *key);
    QJsonArray array(const char *key);
    // The member as it is, for a nested reader; fails if missing or null.
    QJsonValue member(const char *key);
    // Whether an optional member is there (present and not null); reading it
    // then is as strict as reading a required one.
    [[nodiscard]] bool has(const char *key) const;

    // Lets a nested decoder report its failure through this reader.
    void fail(const QString &message);
    [[nodiscard]] QString pathOf(const QString &key) const;

    // Whole-number check used for every integer member: no fraction, within 64 bits.
    static bool toInt64(const QJsonValue &value, qint64 *out);

private:
    QJsonValue take(const char *key, QJsonValue::Type type, const char *typeName);

    QJsonValue m_value;
    QString m_path;
    QString m_error;
};

namespace JsonText {
// One JSON value as compact text: true, "text", {"a":1}, [1,2].
QString serialize(const QJsonValue &value);
// Parses any JSON value (scalars included). Leading or trailing garbage fails.
bool parse(const QByteArray &text, QJsonValue *out, QString *error = nullptr);
} // namespace JsonText
