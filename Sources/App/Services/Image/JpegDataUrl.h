#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A photo's upload form: "data:image/jpeg;base64," and the JPEG in Base64, in
// lines of 64 characters joined by CR LF. It is held as the text it takes
// inside a JSON string, one byte a character, with the line breaks already
// written as \r\n: a request carrying megabytes of photos is then built by
// copying bytes, with nothing converted or escaped when it is sent. Half the
// memory of a QString, too.
class JpegDataUrl
{
public:
    JpegDataUrl() = default;

    // The URL of these JPEG bytes.
    [[nodiscard]] static JpegDataUrl ofJpeg(QByteArrayView jpeg);
    // Any URL text, escaped as JSON needs. Empty when the text has no UTF-8
    // form (an unpaired surrogate).
    [[nodiscard]] static JpegDataUrl fromUrl(QStringView url);

    [[nodiscard]] bool isEmpty() const { return m_json.isEmpty(); }
    // The URL as the service receives it, in UTF-8: CR LF line breaks.
    [[nodiscard]] QByteArray urlBytes() const;
    [[nodiscard]] QString url() const { return QString::fromUtf8(urlBytes()); }
    // The content of the JSON string, without its quotes.
    [[nodiscard]] const QByteArray &jsonText() const { return m_json; }

    friend bool operator==(const JpegDataUrl &, const JpegDataUrl &) = default;

private:
    explicit JpegDataUrl(QByteArray json) : m_json(std::move(json)) {}

    QByteArray m_json;
};
