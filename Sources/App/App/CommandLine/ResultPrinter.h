#pragma once

#include "App/CommandLine/CaptionRun.h"
#include "Services/Generation/AltTexts.h"
#include "Services/Generation/ChatWire.h"
#include "Services/Batch/PhotoStamp.h"
#include "Services/Batch/ResultFile.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <memory>
#include <optional>

namespace CommandLine {

// One generation's end, as it is printed.
struct Generated
{
    int code = 0; // an ExitCode
    QStringList photos;
    std::optional<PhotoStamp> stamp; // of the one photo, with --each
    QStringList captions;
    AltTexts altTexts; // one per photo, when asked for
    QString model;
    QString message; // why it failed (a streamed reply cut short keeps its captions)
};

// Prints results in the format asked for, to stdout or added to a file. With
// --each, jsonl lines come as the generations end (each names its photo);
// text and json come in the order of the photos, a finished result waiting
// only for the ones before it. Every result is one write: a reader of the
// pipe or the file never sees half of one.
class ResultPrinter
{
public:
    ResultPrinter(Format format, bool each);

    // Results go to this file instead of stdout (added to its end).
    [[nodiscard]] std::optional<Error> openFile(const QString &path);
    [[nodiscard]] bool fileWasEmpty() const { return !m_file || m_file->wasEmpty(); }

    // The result of the item at `index` (0, 1, … in the photos' order).
    [[nodiscard]] std::optional<Error> print(int index, const Generated &result);
    // A streamed reply's captions so far, before its result: in jsonl a line
    // each ({"photos", "index", "caption"}); in text a line each, as the
    // result would print them, when nothing before it is still to come (the
    // rest wait for the result); json waits for the result.
    [[nodiscard]] std::optional<Error> printArriving(int index, const QStringList &photos, const ResponseData &soFar);
    // Ends the output (closes a json list). Results still waiting for an
    // earlier one (a run stopped early) are printed first, in order.
    [[nodiscard]] std::optional<Error> finish();

    // How many finished results wait for an earlier one.
    [[nodiscard]] qsizetype waiting() const { return m_pending.size(); }

private:
    [[nodiscard]] QByteArray render(int index, const Generated &result);
    [[nodiscard]] std::optional<Error> write(const QByteArray &bytes);
    [[nodiscard]] bool inOrder() const { return m_each && m_format != Format::jsonl; }

    Format m_format;
    bool m_each;
    std::unique_ptr<ResultFile> m_file;
    QMap<int, Generated> m_pending; // finished, waiting for an earlier one
    QHash<int, qsizetype> m_streamed; // captions already printed as they arrived
    int m_nextIndex = 0;
    int m_jsonElements = 0;
    bool m_finished = false;
};

} // namespace CommandLine
