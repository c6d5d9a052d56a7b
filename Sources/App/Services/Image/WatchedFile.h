#pragma once

#include <QFile>

// A read-only, unbuffered file that notes how its reader's requests ended: one
// that came back short, one that found nothing left. Some decoders quietly pad a
// file that ends too soon (libjpeg inserts an end marker, Qt's BMP reader keeps the
// rows it got); what they asked of the file is how a truncated picture shows.
class WatchedFile : public QFile
{
public:
    explicit WatchedFile(const QString &path);

    // Opens for reading, unbuffered so each request reaches readData as asked.
    [[nodiscard]] bool openForReading();

    [[nodiscard]] bool hadShortRead() const { return m_shortRead; }
    [[nodiscard]] bool hadReadAtEnd() const { return m_readAtEnd; }
    void resetWatch();

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    bool m_shortRead = false;
    bool m_readAtEnd = false;
};
