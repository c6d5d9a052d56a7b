#include "Services/Generation/JsonTextWriter.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <utility>

namespace {
// Worst case per UTF-16 unit: a control character written as \u00XX.
constexpr qsizetype MaxBytesPerUnit = 6;
// Strings are converted in blocks so that a 20 MB string never needs six
// times its size in spare room.
constexpr qsizetype BlockUnits = 4096;

#if defined(__SSE2__)
// Writes the leading units that are printable ASCII other than '"' and '\\'
// and the CR LF pairs between them (what a data URL is made of) to `out`,
// advancing it, looking at 16 units at a time; answers how many units it
// wrote. Needs room for 16 bytes more than it writes while at least 16 units
// are left. Such text is then copied about as fast as memory moves.
qsizetype writePlainAscii(const char16_t *in, qsizetype count, char *&out)
{
    const __m128i belowPrintable = _mm_set1_epi16(0x1f);
    const __m128i pastAscii = _mm_set1_epi16(0x80);
    const __m128i quote = _mm_set1_epi16('"');
    const __m128i backslash = _mm_set1_epi16('\\');
    const auto plain = [&](__m128i units) {
        // Signed compares: units from 0x8000 up count as negative, so not plain.
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(units, belowPrintable), _mm_cmplt_epi16(units, pastAscii));
        const __m128i escaped = _mm_or_si128(_mm_cmpeq_epi16(units, quote), _mm_cmpeq_epi16(units, backslash));
        return _mm_andnot_si128(escaped, printable);
    };
    qsizetype done = 0;
    while (count - done >= 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + done));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + done + 8));
        // One bit per unit, set where the unit is plain.
        const int mask = _mm_movemask_epi8(_mm_packs_epi16(plain(first), plain(second)));
        // All 16 bytes are stored; only the plain ones at the front count
        // (the caller has room for them, and writes over the rest).
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(first, second));
        const int plainUnits = mask == 0xffff ? 16 : __builtin_ctz(unsigned(~mask));
        done += plainUnits;
        out += plainUnits;
        if (plainUnits == 16)
            continue;
        // The line breaks of Base64 text, escaped here rather than a unit at a time.
        if (count - done >= 2 && in[done] == u'\r' && in[done + 1] == u'\n') {
            std::memcpy(out, "\\r\\n", 4);
            out += 4;
            done += 2;
            continue;
        }
        break;
    }
    return done;
}
#endif

char *writeEscape(char *out, char16_t c)
{
    static constexpr char hex[] = "0123456789abcdef";
    *out++ = '\\';
    switch (c) {
    case u'"': *out++ = '"'; break;
    case u'\\': *out++ = '\\'; break;
    case u'\b': *out++ = 'b'; break;
    case u'\f': *out++ = 'f'; break;
    case u'\n': *out++ = 'n'; break;
    case u'\r': *out++ = 'r'; break;
    case u'\t': *out++ = 't'; break;
    default:
        *out++ = 'u';
        *out++ = '0';
        *out++ = '0';
        *out++ = hex[(c >> 4) & 0xf];
        *out++ = hex[c & 0xf];
    }
    return out;
}
} // namespace

JsonTextWriter::JsonTextWriter(qsizetype expectedSize)
{
    m_buffer.resize(std::max<qsizetype>(expectedSize, 64));
}

char *JsonTextWriter::reserve(qsizetype bytes)
{
    if (m_size + bytes > m_buffer.size())
        m_buffer.resize(std::max(m_buffer.size() * 2, m_size + bytes));
    return m_buffer.data() + m_size;
}

void JsonTextWriter::put(char c)
{
    char *out = reserve(1);
    *out = c;
    ++m_size;
}

void JsonTextWriter::beginValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasMember.empty()) {
        if (m_hasMember.back())
            put(',');
        m_hasMember.back() = true;
    }
}

void JsonTextWriter::beginObject()
{
    beginValue();
    put('{');
    m_hasMember.push_back(false);
}

void JsonTextWriter::endObject()
{
    m_hasMember.pop_back();
    put('}');
}

void JsonTextWriter::beginArray()
{
    beginValue();
    put('[');
    m_hasMember.push_back(false);
}

void JsonTextWriter::endArray()
{
    m_hasMember.pop_back();
    put(']');
}

void JsonTextWriter::boolean(bool value)
{
    beginValue();
    const QByteArrayView text = value ? QByteArrayView("true") : QByteArrayView("false");
    char *out = reserve(text.size());
    commit(std::copy(text.begin(), text.end(), out));
}

void JsonTextWriter::key(QLatin1StringView name)
{
    // Member names are our own ASCII identifiers: nothing to escape.
    beginValue();
    char *out = reserve(name.size() + 3);
    *out++ = '"';
    out = std::copy(name.begin(), name.end(), out);
    *out++ = '"';
    *out++ = ':';
    commit(out);
    m_afterKey = true;
    m_lastKey = name;
}

void JsonTextWriter::string(QStringView value)
{
    beginValue();
    put('"');
    const char16_t *units = reinterpret_cast<const char16_t *>(value.utf16());
    const qsizetype count = value.size();
    qsizetype i = 0;
    while (i < count) {
        const qsizetype blockEnd = std::min(count, i + BlockUnits);
        char *out = reserve((blockEnd - i) * MaxBytesPerUnit);
        for (; i < blockEnd; ++i) {
#if defined(__SSE2__)
            if (const qsizetype plain = writePlainAscii(units + i, blockEnd - i, out)) {
                i += plain;
                if (i == blockEnd)
                    break;
            }
#endif
            const char16_t c = units[i];
            if (c < 0x80) {
                if (c >= 0x20 && c != u'"' && c != u'\\')
                    *out++ = char(c);
                else
                    out = writeEscape(out, c);
            } else if (c < 0x800) {
                *out++ = char(0xc0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3f));
            } else if (QChar::isHighSurrogate(c) && i + 1 < count && QChar::isLowSurrogate(units[i + 1])) {
                // Four bytes for two units: within the room reserved for the block.
                const char32_t code = QChar::surrogateToUcs4(c, units[++i]);
                *out++ = char(0xf0 | (code >> 18));
                *out++ = char(0x80 | ((code >> 12) & 0x3f));
                *out++ = char(0x80 | ((code >> 6) & 0x3f));
                *out++ = char(0x80 | (code & 0x3f));
            } else if (QChar::isSurrogate(c)) {
                commit(out);
                if (m_error.isEmpty())
                    m_error = QStringLiteral("Invalid string for \"%1\": unpaired UTF-16 surrogate at position %2")
                                  .arg(m_lastKey)
                                  .arg(i);
                return;
            } else {
                *out++ = char(0xe0 | (c >> 12));
                *out++ = char(0x80 | ((c >> 6) & 0x3f));
                *out++ = char(0x80 | (c & 0x3f));
            }
        }
        commit(out);
    }
    put('"');
}

void JsonTextWriter::escapedString(QByteArrayView jsonText)
{
    beginValue();
    char *out = reserve(jsonText.size() + 2);
    *out++ = '"';
    if (!jsonText.isEmpty())
        std::memcpy(out, jsonText.data(), size_t(jsonText.size()));
    out += jsonText.size();
    *out++ = '"';
    commit(out);
}

QByteArray JsonTextWriter::take()
{
    m_buffer.resize(m_size);
    m_size = 0;
    m_hasMember.clear();
    m_afterKey = false;
    return std::exchange(m_buffer, QByteArray());
}
