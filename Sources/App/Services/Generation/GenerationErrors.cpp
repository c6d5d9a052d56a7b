#include "Services/Generation/GenerationErrors.h"

#include "Services/Generation/ServiceRequest.h"

#include <QNetworkReply>

Error GenerationErrors::encoding(const QString &detail)
{
    return Error{QStringLiteral("EncodingError"), 4866,
                 QStringLiteral("The data couldn’t be written because it isn’t in the correct format: %1").arg(detail)};
}

Error GenerationErrors::decoding(const QString &detail)
{
    return Error{QStringLiteral("DecodingError"), 4864,
                 QStringLiteral("The data couldn’t be read because it isn’t in the correct format: %1").arg(detail)};
}

QString GenerationErrors::networkDomain()
{
    return QStringLiteral("Network");
}

Error GenerationErrors::transport(const QNetworkReply &reply)
{
    if (const QUrl target = ServiceRequest::refusedRedirect(reply); !target.isEmpty())
        return refusedRedirect(target);
    return Error{networkDomain(), int(reply.error()), reply.errorString()};
}

QString GenerationErrors::redirectDomain()
{
    return QStringLiteral("Redirect");
}

Error GenerationErrors::refusedRedirect(const QUrl &target)
{
    return Error{redirectDomain(), int(QNetworkReply::InsecureRedirectError),
                 ServiceRequest::refusedRedirectMessage(target)};
}

Error GenerationErrors::replyLost()
{
    return Error{networkDomain(), int(QNetworkReply::OperationCanceledError),
                 QStringLiteral("The request was cancelled before its reply arrived")};
}

Error GenerationErrors::invalidEndpoint()
{
    return Error::app(QStringLiteral("The service address is not an absolute URL"));
}

Error GenerationErrors::replyTooLarge(qint64 limit)
{
    return Error::app(QStringLiteral("The service's reply is larger than %1 bytes").arg(limit));
}

QString GenerationErrors::httpDomain()
{
    return QStringLiteral("HTTP");
}

Error GenerationErrors::httpStatus(int status, const QString &serviceMessage)
{
    return Error{httpDomain(), status,
                 serviceMessage.isEmpty() ? QStringLiteral("HTTP %1").arg(status)
                                          : QStringLiteral("HTTP %1: %2").arg(status).arg(serviceMessage)};
}
