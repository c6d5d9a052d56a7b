#pragma once

#include <QString>
#include <QStringView>

// ReplyReading::withoutThinking for text that arrives in pieces (a streamed
// reply): what it passes on, put together, is what withoutThinking makes of
// the whole text. A tag split between two pieces ("<thi" + "nk>") is held
// back until it is whole, so no fragment of one reaches the caption reader.
//
// A </think> that closes nothing says that everything before it was the
// model's thinking (its template opened the block for it): the piece that
// brings it asks the reader to drop what it was given so far (restart).
class ThinkingFilter
{
public:
    struct Output
    {
        QString text;         // to append to what was passed on
        bool restart = false; // first drop everything passed on before
    };

    [[nodiscard]] Output feed(QStringView piece);
    // The end of the text: what was held back as a possible tag is text after all.
    [[nodiscard]] Output finish();

private:
    QString m_held;
    bool m_thinking = false;
};
