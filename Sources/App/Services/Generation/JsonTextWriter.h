#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <vector>

// Compact JSON text written member by member, in the order the caller writes
// them: QJsonObject would sort the keys, and a request can be tens of
// megabytes, so the text goes straight into one growing buffer. Strings are
// escaped and converted from UTF-16 to UTF-8 in the same pass. A string that
// is not valid UTF-16 (an unpaired surrogate) has no UTF-8 form; it fails the
// whole document, and the first failure is kept.
class JsonTextWriter
{
public:
    explicit JsonTextWriter(qsizetype expectedSize = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The member name of the value written next.
    void key(QLatin1StringView name);
    void string(QStringView value);
    // A string given as its JSON text, already escaped (a JpegDataUrl's):
    // copied as it stands, between quotes.
    void escapedString(QByteArrayView jsonText);
    void boolean(bool value);

    [[nodiscard]] bool ok() const { return m_error.isEmpty(); }
    [[nodiscard]] const QString &error() const { return m_error; }
    // The text written so far; the writer is empty afterwards.
    [[nodiscard]] QByteArray take();

    // Room needed for a string of this many UTF-16 units in the common case
    // (ASCII with a line break now and then), for sizing the buffer up front.
    [[nodiscard]] static qsizetype estimate(qsizetype utf16Units) { return utf16Units + utf16Units / 16 + 2; }

private:
    void beginValue();
    void put(char c);
    // A writable run of at least `bytes` bytes at the end of the text.
    char *reserve(qsizetype bytes);
    void commit(const char *end) { m_size = end - m_buffer.constData(); }

    QByteArray m_buffer; // m_size bytes of text, then spare room
    qsizetype m_size = 0;
    std::vector<bool> m_hasMember; // per open object or array: a value was written
    bool m_afterKey = false;
    QLatin1StringView m_lastKey;
    QString m_error;
};
