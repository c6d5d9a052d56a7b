/*
 * Reads a JSON payload one character at a time, keeping a stack of open braces and brackets, and
 * hands over each caption when its object closes. seek() waits for the opening brace, bare or
 * after a code fence; read() then tracks strings and nesting, and closeFrame() pops the stack and
 * decodes finished captions. All position lives in members, so a piece may end anywhere, even
 * inside an escape.
 */
#include "Services/Generation/CaptionStream.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

QList<DescriptionItem> CaptionStream::feed(QStringView text)
{
    QList<DescriptionItem> out;
    for (const QChar c : text) {
        switch (m_mode) {
        case Mode::seeking:
        case Mode::fence: seek(c); break;
        case Mode::payload: read(c, out); break;
        // Captions closed earlier in this same piece are still returned.
        case Mode::done: return out;
        }
    }
    return out;
}

void CaptionStream::restart()
{
    *this = CaptionStream();
}

void CaptionStream::seek(QChar c)
{
    if (m_mode == Mode::fence) {
        // The fence's language tag ("json") runs to the end of its line.
        if (c == QLatin1Char('\n'))
            m_mode = Mode::seeking;
        else if (!c.isLetterOrNumber() && c != QLatin1Char(' ') && c != QLatin1Char('\r'))
            m_mode = Mode::done;
        return;
    }
    if (c == QLatin1Char('{')) {
        m_mode = Mode::payload;
        m_payload = c;
        m_frames.append({c, 0, Role::top, {}});
    } else if (c == QLatin1Char('`') && m_fenceTicks < 3) {
        // The three ticks must be adjacent: after one or two, even a space ends the search.
        if (++m_fenceTicks == 3)
            m_mode = Mode::fence;
    } else if (!c.isSpace() || m_fenceTicks % 3 != 0) {
        m_mode = Mode::done; // prose first: read whole at the end
    }
}

void CaptionStream::read(QChar c, QList<DescriptionItem> &out)
{
    m_payload += c;
    if (m_inString) {
        if (m_escaped) {
            m_escaped = false;
        } else if (c == QLatin1Char('\\')) {
            m_escaped = true;
        } else if (c == QLatin1Char('"')) {
            m_inString = false;
            // With {"data" read, the payload holds 7 characters and the string starts at 1, so
            // mid(2, 4) gives data. Strings directly in arrays are skipped, as they can't be keys.
            if (m_frames.last().kind == QLatin1Char('{'))
                m_lastString = m_payload.mid(m_stringStart + 1, m_payload.size() - m_stringStart - 2);
        }
        return;
    }
    Frame &frame = m_frames.last();
    switch (c.unicode()) {
    case '"':
        m_inString = true;
        m_stringStart = m_payload.size() - 1;
        return;
    case ':':
        if (frame.kind == QLatin1Char('{'))
            frame.key = m_lastString;
        return;
    case ',':
        frame.key.clear();
        return;
    case '{':
    case '[': {
        Role role = Role::other;
        if (c == QLatin1Char('[') && frame.role == Role::top && frame.key == QLatin1String("data"))
            role = Role::captionList;
        else if (c == QLatin1Char('{') && frame.role == Role::captionList)
            role = Role::caption;
        // The role is settled before this append, which may move the frames and leave the
        // reference dangling.
        m_frames.append({c, m_payload.size() - 1, role, {}});
        return;
    }
    case '}':
    case ']': closeFrame(c, out); return;
    default: return;
    }
}

void CaptionStream::closeFrame(QChar c, QList<DescriptionItem> &out)
{
    const Frame frame = m_frames.takeLast();
    if ((frame.kind == QLatin1Char('{')) != (c == QLatin1Char('}'))) {
        m_mode = Mode::done; // not JSON after all: read whole at the end
        return;
    }
    if (frame.role == Role::caption) {
        // The strict reading of one element, as ResponseData::decode reads it.
        QJsonParseError error{};
        // The closing brace is already in the payload, so the slice from the frame's start is
        // exactly this object.
        const QJsonDocument item = QJsonDocument::fromJson(m_payload.sliced(frame.start).toUtf8(), &error);
        const QJsonValue describe = item.object().value(QLatin1String("describe"));
        if (error.error == QJsonParseError::NoError && describe.isString()) {
            m_captions.append(DescriptionItem{describe.toString()});
            out.append(m_captions.last());
        }
    }
    if (m_frames.isEmpty())
        m_mode = Mode::done;
}
