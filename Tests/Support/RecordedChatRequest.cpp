/*
 * Scans the recorded headers in order, ignoring the case of names, so repeated ones can be
 * counted.
 */
#include "Support/RecordedChatRequest.h"

#include <QJsonDocument>

QByteArray RecordedChatRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers)
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    // A header sent with an empty value looks the same; hasHeader() tells them apart.
    return {};
}

bool RecordedChatRequest::hasHeader(QByteArrayView name) const
{
    return headerCount(name) > 0;
}

int RecordedChatRequest::headerCount(QByteArrayView name) const
{
    int count = 0;
    for (const auto &entry : headers)
        if (name.compare(entry.first, Qt::CaseInsensitive) == 0)
            ++count;
    return count;
}

QJsonObject RecordedChatRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}
