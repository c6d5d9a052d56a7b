#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <atomic>

// A read-only file that notes how its reader's requests ended: one that came
// back short, one that found nothing left. Some decoders quietly pad a file
// that ends too soon (libjpeg inserts an end marker, Qt's BMP reader keeps the
// rows it got); what they asked of the file is how a truncated picture shows.
//
// QFile's own buffer would hide those requests, so the file is opened
// unbuffered and reads ahead by itself in 64 kB chunks: the JPEG handler asks
// for 4 kB at a time, and a system call per 4 kB costs a 48 MP photo several
// milliseconds.
//
// Only a regular file is read (checked on the opened descriptor, so a path
// swapped for a pipe or a device in the meantime is refused, and the open
// itself never blocks), of at most MaxBytes, and only as far as it reached
// when opened: a file that keeps growing is read as it was. Reading stops
// with an error once ReadDeadlineMs have passed since the open.
class WatchedFile : public QFile
{
public:
    static constexpr qint64 MaxBytes = qint64(256) << 20; // 256 MiB: no camera's photo comes near
    static constexpr int ReadDeadlineMs = 30000;

    explicit WatchedFile(const QString &path);

    [[nodiscard]] bool openForReading();
    // Reads fail from the moment `cancelled` holds true (null: never).
    void setCancelFlag(const std::atomic<bool> *cancelled) { m_cancelled = cancelled; }

    [[nodiscard]] bool hadShortRead() const { return m_shortRead; }
    [[nodiscard]] bool hadReadAtEnd() const { return m_readAtEnd; }
    void resetWatch();

    bool seek(qint64 position) override;
    [[nodiscard]] bool atEnd() const override;
    [[nodiscard]] qint64 size() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    QDeadlineTimer m_deadline;
    const std::atomic<bool> *m_cancelled = nullptr;
    qint64 m_limit = 0;      // the file's size when opened
    qint64 m_filePos = 0;    // where the descriptor is
    QByteArray m_ahead;      // read from the file, not yet handed out
    qsizetype m_aheadAt = 0; // first byte of m_ahead not handed out
    bool m_shortRead = false;
    bool m_readAtEnd = false;
};
