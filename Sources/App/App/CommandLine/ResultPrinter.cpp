#include "App/CommandLine/ResultPrinter.h"

#include "App/CommandLine/CommandLine.h"
#include "App/CommandLine/CommandOutput.h"
#include "Services/Batch/ResultLog.h"
#include "Services/Support/TerminalText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace CommandLine {
namespace {

QJsonObject toJson(const Generated &g, bool each)
{
    QJsonObject object = each ? ResultLog::photoMembers(g.photos.value(0), g.stamp)
                              : QJsonObject{{QStringLiteral("photos"), QJsonArray::fromStringList(g.photos)}};
    // A streamed reply that stopped early has captions and an error.
    if (g.code == Success || !g.captions.isEmpty()) {
        object.insert(QStringLiteral("captions"), QJsonArray::fromStringList(g.captions));
        if (g.altTexts.asked) {
            // One per photo, in order; null where none came back.
            QJsonArray alt;
            for (qsizetype i = 0; i < g.photos.size(); ++i) {
                const QString text = g.altTexts.texts.value(i);
                alt.append(text.isEmpty() ? QJsonValue() : QJsonValue(text));
            }
            object.insert(QStringLiteral("alt_text"), alt);
        }
        object.insert(QStringLiteral("model"), g.model);
    }
    if (g.code != Success) {
        object.insert(QStringLiteral("error"),
                      QJsonObject{{QStringLiteral("code"), g.code}, {QStringLiteral("message"), g.message}});
    }
    return object;
}

// An element of an indented json list, as QJsonDocument indents one.
QByteArray listElement(const QJsonObject &object)
{
    QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    text.chop(1); // its last line break
    QByteArray out = "    ";
    out.reserve(text.size() + text.size() / 8);
    for (const char c : std::as_const(text)) {
        out += c;
        if (c == '\n')
            out += "    ";
    }
    return out;
}

} // namespace

ResultPrinter::ResultPrinter(Format format, bool each)
    : m_format(format)
    , m_each(each)
{
}

std::optional<Error> ResultPrinter::openFile(const QString &path)
{
    m_file = std::make_unique<ResultFile>();
    return m_file->open(path);
}

// A caption on a line of its own: its own line breaks become spaces, and it
// is inert on a terminal; with --each a tab separates the photo (whose name,
// from a folder, is outside text too).
QByteArray textLine(const QString &photo, QString caption, bool each)
{
    caption.replace(QLatin1String("\r\n"), QLatin1String(" "));
    caption.replace(QLatin1Char('\n'), QLatin1Char(' '));
    caption.replace(QLatin1Char('\r'), QLatin1Char(' '));
    QString line = each ? TerminalText::inert(photo, TerminalText::Keep::nothing) + QLatin1Char('\t') : QString();
    line += TerminalText::inert(caption, each ? TerminalText::Keep::nothing : TerminalText::Keep::tabs);
    return (line + QLatin1Char('\n')).toUtf8();
}

QByteArray ResultPrinter::render(int index, const Generated &result)
{
    const qsizetype streamed = m_streamed.take(index);
    const bool printable = result.code == Success || m_each || !result.captions.isEmpty();
    switch (m_format) {
    case Format::jsonl:
        if (!printable)
            return {};
        return TerminalText::inertJson(QJsonDocument(toJson(result, m_each)).toJson(QJsonDocument::Compact)) + '\n';
    case Format::json:
        if (!m_each)
            return printable
                       ? TerminalText::inertJson(QJsonDocument(toJson(result, false)).toJson(QJsonDocument::Indented))
                       : QByteArray();
        return (m_jsonElements++ == 0 ? QByteArray("[\n") : QByteArray(",\n"))
               + TerminalText::inertJson(listElement(toJson(result, true)));
    case Format::text: {
        // Those a streamed reply brought are out already.
        QByteArray text;
        for (qsizetype i = streamed; i < result.captions.size(); ++i)
            text += textLine(result.photos.value(0), result.captions[i], m_each);
        // Then the descriptions that came back, under "# alt text": each line
        // the photo, a tab and its description.
        const AltTexts &alt = result.altTexts;
        if (result.code == Success && alt.asked && alt.missing() < result.photos.size()) {
            text += "# alt text\n";
            for (qsizetype i = 0; i < result.photos.size(); ++i)
                if (const QString description = alt.texts.value(i); !description.isEmpty())
                    text += textLine(result.photos[i], description, true);
        }
        return text;
    }
    }
    return {};
}

std::optional<Error> ResultPrinter::printArriving(int index, const QStringList &photos, const ResponseData &soFar)
{
    if (m_format == Format::json || (m_format == Format::text && inOrder() && index != m_nextIndex))
        return std::nullopt;
    qsizetype &printed = m_streamed[index];
    QByteArray out;
    for (qsizetype i = printed; i < soFar.data.size(); ++i) {
        const QString &caption = soFar.data[i].describe;
        if (m_format == Format::text) {
            out += textLine(photos.value(0), caption, m_each);
        } else {
            const QJsonObject line{{QStringLiteral("photos"), QJsonArray::fromStringList(photos)},
                                   {QStringLiteral("index"), int(i)},
                                   {QStringLiteral("caption"), caption}};
            out += TerminalText::inertJson(QJsonDocument(line).toJson(QJsonDocument::Compact)) + '\n';
        }
    }
    // A reply that started again (its first text was thinking) prints on
    // from where it was: what is out cannot be taken back.
    printed = std::max(printed, soFar.data.size());
    return write(out);
}

std::optional<Error> ResultPrinter::write(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    if (m_file)
        return m_file->append(bytes);
    writeOut(bytes);
    return std::nullopt;
}

std::optional<Error> ResultPrinter::print(int index, const Generated &result)
{
    if (!inOrder())
        return write(render(index, result));
    // A json list's separators depend on what came before: rendered in turn.
    m_pending.insert(index, result);
    while (m_pending.contains(m_nextIndex)) {
        const int at = m_nextIndex++;
        const Generated next = m_pending.take(at);
        if (std::optional<Error> error = write(render(at, next)))
            return error;
    }
    return std::nullopt;
}

std::optional<Error> ResultPrinter::finish()
{
    if (m_finished)
        return std::nullopt;
    m_finished = true;
    // A run that stopped early: what finished is printed, in order, gaps closed.
    while (!m_pending.isEmpty()) {
        const int at = m_pending.firstKey();
        const Generated next = m_pending.take(at);
        if (std::optional<Error> error = write(render(at, next)))
            return error;
    }
    if (m_format == Format::json && m_each)
        return write(m_jsonElements == 0 ? QByteArray("[\n]\n") : QByteArray("\n]\n"));
    return std::nullopt;
}

} // namespace CommandLine
