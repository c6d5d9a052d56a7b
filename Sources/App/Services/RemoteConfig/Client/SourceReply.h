#pragma once

#include <QByteArray>
#include <QString>

// What a source answered to one fetch, before the document is decoded.
struct SourceReply
{
    bool notModified = false; // 304: the values fetched before are still current
    QByteArray body;          // the document, at most ConfigDocument::MaxBytes
    QString etag;             // the validator to send next time (may be empty)
};
