#include "Services/Image/JpegDataUrl.h"

#include "Services/Generation/JsonTextWriter.h"
#include "Services/Image/MemoryPages.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype lineLength = 64;
const QLatin1StringView prefix("data:image/jpeg;base64,");

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

JpegDataUrl JpegDataUrl::ofJpeg(QByteArrayView jpeg)
{
    // Base64 (RFC 4648 alphabet, padded) written straight into the one buffer
    // the URL needs: no intermediate Base64 text, no second pass for the breaks.
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const qsizetype n = jpeg.size();
    const qsizetype textLength = (n + 2) / 3 * 4;
    const qsizetype breaks = textLength == 0 ? 0 : (textLength - 1) / lineLength;
    QByteArray text(prefix.size() + textLength + 4 * breaks, Qt::Uninitialized);
    // A photo's URL (a megabyte or more) gets fresh pages from the system;
    // mapped in with one call, not one fault per page as the text reaches them.
    if (text.size() >= 256 * 1024)
        MemoryPages::mapInWritable(text.data(), size_t(text.size()));
    char *out = std::copy(prefix.begin(), prefix.end(), text.data());

    const auto *in = reinterpret_cast<const uchar *>(jpeg.data());
    qsizetype i = 0;
    // Whole lines: 48 bytes in, 64 characters out, then the escaped break.
    for (; n - i > 48; i += 48) {
        for (int g = 0; g < 16; ++g) {
            const quint32 group = (quint32(in[i + 3 * g]) << 16) | (quint32(in[i + 3 * g + 1]) << 8) | in[i + 3 * g + 2];
            out[0] = alphabet[group >> 18];
            out[1] = alphabet[(group >> 12) & 63];
            out[2] = alphabet[(group >> 6) & 63];
            out[3] = alphabet[group & 63];
            out += 4;
        }
        out = std::copy_n("\\r\\n", 4, out);
    }
    // The last line, padded.
    for (; i < n; i += 3) {
        const bool second = i + 1 < n;
        const bool third = i + 2 < n;
        const quint32 group =
            (quint32(in[i]) << 16) | (second ? quint32(in[i + 1]) << 8 : 0u) | (third ? in[i + 2] : 0u);
        out[0] = alphabet[(group >> 18) & 63];
        out[1] = alphabet[(group >> 12) & 63];
        out[2] = second ? alphabet[(group >> 6) & 63] : '=';
        out[3] = third ? alphabet[group & 63] : '=';
        out += 4;
    }
    return JpegDataUrl(std::move(text));
}

JpegDataUrl JpegDataUrl::fromUrl(QStringView url)
{
    JsonTextWriter writer(url.size() + 16);
    writer.string(url);
    if (!writer.ok())
        return {};
    QByteArray quoted = writer.take();
    return JpegDataUrl(quoted.mid(1, quoted.size() - 2));
}

QByteArray JpegDataUrl::urlBytes() const
{
    // Undoes what JsonTextWriter escapes: the two-character escapes and
    // \u00XX for the other control characters. Everything else is as sent.
    QByteArray url;
    url.reserve(m_json.size());
    const char *p = m_json.constData();
    const char *end = p + m_json.size();
    while (p < end) {
        const char *escape = static_cast<const char *>(std::memchr(p, '\\', size_t(end - p)));
        if (!escape) {
            url.append(p, end - p);
            break;
        }
        url.append(p, escape - p);
        p = escape + 1;
        if (p == end)
            break;
        switch (const char c = *p++) {
        case 'b': url.append('\b'); break;
        case 'f': url.append('\f'); break;
        case 'n': url.append('\n'); break;
        case 'r': url.append('\r'); break;
        case 't': url.append('\t'); break;
        case 'u':
            if (end - p >= 4 && p[0] == '0' && p[1] == '0' && hexValue(p[2]) >= 0 && hexValue(p[3]) >= 0)
                url.append(char(hexValue(p[2]) * 16 + hexValue(p[3])));
            p += std::min<qsizetype>(4, end - p);
            break;
        default: url.append(c); // '"', '\\', '/'
        }
    }
    return url;
}
