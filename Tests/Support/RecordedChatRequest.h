#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>

// One HTTP request as LocalChatServer received it. Header values are kept as
// they were on the wire: only the spaces between the colon and the value are
// dropped, trailing spaces stay (so "Bearer " can be told from "Bearer").
struct RecordedChatRequest
{
    QByteArray method;
    QByteArray target; // path and query, as in the request line
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    qint64 receivedMs = 0; // when its last byte arrived, since 1970

    // The first header of that name (any case); empty when absent.
    [[nodiscard]] QByteArray header(QByteArrayView name) const;
    [[nodiscard]] bool hasHeader(QByteArrayView name) const;
    // How often a header of that name was sent.
    [[nodiscard]] int headerCount(QByteArrayView name) const;
    // The body as a JSON object; empty when it is not one.
    [[nodiscard]] QJsonObject json() const;
};
