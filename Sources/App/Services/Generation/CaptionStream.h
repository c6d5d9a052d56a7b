#pragma once

#include "Services/Generation/ChatWire.h"

#include <QList>
#include <QString>
#include <QStringView>

// The caption payload read while the model is still writing it: each caption
// is handed over the moment its {"describe":…} object closes, so the first
// can be shown while the rest are being written. It reads text with the
// thinking already out (ThinkingFilter), in pieces split anywhere.
//
// Only a payload that leads the text streams: `{"data":[…` after nothing but
// white space, or inside a fenced block (```json) that opens the text. Text
// before it may be the model thinking aloud, with drafts that look like
// captions; such a reply is read whole at its end (ResponseData::
// decodeContent), which stays the word on what the captions are.
class CaptionStream
{
public:
    // The captions whose objects these characters closed, in order.
    [[nodiscard]] QList<DescriptionItem> feed(QStringView text);
    // The text so far was thinking after all: start again from nothing.
    void restart();

    [[nodiscard]] const QList<DescriptionItem> &captions() const { return m_captions; }

private:
    enum class Mode { seeking, fence, payload, done };
    enum class Role { top, captionList, caption, other };
    struct Frame
    {
        QChar kind;      // '{' or '['
        qsizetype start; // where it opened in m_payload
        Role role;
        QString key;     // objects: the member being read
    };

    void seek(QChar c);
    void read(QChar c, QList<DescriptionItem> &out);
    void closeFrame(QChar c, QList<DescriptionItem> &out);

    Mode m_mode = Mode::seeking;
    int m_fenceTicks = 0;
    QString m_payload; // from the payload's first brace
    QList<Frame> m_frames;
    bool m_inString = false;
    bool m_escaped = false;
    qsizetype m_stringStart = 0;
    QString m_lastString; // the last string closed in an object: a key when a ':' follows
    QList<DescriptionItem> m_captions;
};
