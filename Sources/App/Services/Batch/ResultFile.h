#pragma once

#include "Services/Support/Error.h"

#include <QByteArray>
#include <QString>

// A file results are added to, never rewritten: each result is one write()
// of whole lines to the end (O_APPEND), so a run stopped at any moment (Ctrl+C,
// a crash, SIGKILL) leaves every result it wrote complete, and shards or runs
// writing one file on the same machine never interleave inside a line.
class ResultFile
{
public:
    ResultFile() = default;
    ResultFile(const ResultFile &) = delete;
    ResultFile &operator=(const ResultFile &) = delete;
    ~ResultFile();

    // Opens (or creates) the file for adding. A file that ends inside a line
    // (a run killed while writing it) gets its line ended first, so the next
    // result starts a line of its own.
    [[nodiscard]] std::optional<Error> open(const QString &path);
    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
    // Whether the file held nothing when it was opened.
    [[nodiscard]] bool wasEmpty() const { return m_wasEmpty; }

    // Adds the bytes at the end, in one write; the error (a full disk) says why not.
    [[nodiscard]] std::optional<Error> append(const QByteArray &bytes);

private:
    int m_fd = -1;
    bool m_wasEmpty = true;
    QString m_path;
};
