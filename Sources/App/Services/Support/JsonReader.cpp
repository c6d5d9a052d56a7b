/*
 * Reads typed members out of one JSON object, and converts single JSON values to and from text.
 * The typed getters go through take(), which records a failure and answers a null value; the
 * getter then yields its type's empty value, so results count only while ok() holds. The JsonText
 * functions put scalars inside a one-element array, because they work through QJsonDocument, whose
 * root is an object or array.
 */
#include "Services/Support/JsonReader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>
#include <limits>

JsonReader::JsonReader(const QJsonValue &value, QString path)
    : m_value(value)
    , m_path(std::move(path))
{
    if (!m_value.isObject())
        fail(QStringLiteral("%1 is not an object").arg(m_path));
}

QString JsonReader::pathOf(const QString &key) const
{
    // Path "dailyUsage" and key "time" give "dailyUsage.time"; with an empty path the key stands
    // alone.
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

void JsonReader::fail(const QString &message)
{
    // The first message wins, as later failures may only follow from it. A message must not be
    // empty: ok() tests for empty text, so such a failure would go unseen.
    if (m_error.isEmpty())
        m_error = message;
}

QJsonValue JsonReader::take(const char *key, QJsonValue::Type type, const char *typeName)
{
    if (!ok())
        return {};
    const QJsonObject object = m_value.toObject();
    const QString name = QString::fromLatin1(key);
    const auto it = object.constFind(name);
    if (it == object.constEnd()) {
        fail(QStringLiteral("No value associated with key \"%1\"").arg(pathOf(name)));
        return {};
    }
    const QJsonValue value = it.value();
    // Null would fail the type test below anyway; testing it first gives a message that says what
    // was found.
    if (value.isNull()) {
        fail(QStringLiteral("Expected %1 value for \"%2\" but found null").arg(QLatin1String(typeName), pathOf(name)));
        return {};
    }
    if (value.type() != type) {
        fail(QStringLiteral("Expected %1 value for \"%2\"").arg(QLatin1String(typeName), pathOf(name)));
        return {};
    }
    return value;
}

bool JsonReader::has(const char *key) const
{
    // toObject() answers an empty object for anything else, so this is false for a reader over a
    // non-object. It never records a failure.
    const QJsonValue value = m_value.toObject().value(QLatin1String(key));
    return !value.isUndefined() && !value.isNull();
}

QString JsonReader::string(const char *key)
{
    return take(key, QJsonValue::String, "string").toString();
}

bool JsonReader::boolean(const char *key)
{
    return take(key, QJsonValue::Bool, "boolean").toBool();
}

qint64 JsonReader::int64(const char *key)
{
    // Whole numbers also report the type Double in QJsonValue, so fractions are only sorted out by
    // toInt64() below.
    const QJsonValue value = take(key, QJsonValue::Double, "integer");
    if (!ok())
        return 0;
    qint64 result = 0;
    if (!toInt64(value, &result)) {
        fail(QStringLiteral("Expected integer value for \"%1\" but found a number that is not whole")
                 .arg(pathOf(QString::fromLatin1(key))));
        return 0;
    }
    return result;
}

QJsonObject JsonReader::object(const char *key)
{
    return take(key, QJsonValue::Object, "object").toObject();
}

QJsonArray JsonReader::array(const char *key)
{
    return take(key, QJsonValue::Array, "array").toArray();
}

QJsonValue JsonReader::member(const char *key)
{
    if (!ok())
        return {};
    const QString name = QString::fromLatin1(key);
    const QJsonValue value = m_value.toObject().value(name);
    // A missing key reads as undefined, which is distinct from a stored null; each gets its own
    // message.
    if (value.isUndefined()) {
        fail(QStringLiteral("No value associated with key \"%1\"").arg(pathOf(name)));
        return {};
    }
    if (value.isNull()) {
        fail(QStringLiteral("Expected a value for \"%1\" but found null").arg(pathOf(name)));
        return {};
    }
    return value;
}

bool JsonReader::toInt64(const QJsonValue &value, qint64 *out)
{
    if (!value.isDouble())
        return false;
    // Integers that fit are kept exact by the parser; toInteger() answers its
    // default for anything that is not a whole number representable in 64 bits.
    const qint64 a = value.toInteger(0);
    // Asking twice with different defaults exposes a fallback: 2.5 answers 0 and then 1, so it is
    // refused, while a real 0 answers 0 both times. On refusal *out is left untouched.
    const qint64 b = value.toInteger(1);
    if (a != b)
        return false;
    *out = a;
    return true;
}

QString JsonText::serialize(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // Scalars: let the document writer escape them inside a one-element array.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the two added brackets: [true] is 6 bytes, and the 4 from index 1 are true.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

bool JsonText::parse(const QByteArray &text, QJsonValue *out, QString *error)
{
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped.append('[').append(text).append(']');
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &parseError);
    // The size test catches text that is valid only inside the brackets: "1,2" becomes two
    // elements and empty text none, and both are refused.
    if (parseError.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError
                         ? QStringLiteral("The data is not valid JSON: %1").arg(parseError.errorString())
                         : QStringLiteral("The data is not a single JSON value");
        return false;
    }
    *out = doc.array().at(0);
    return true;
}
