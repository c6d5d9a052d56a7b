/*
 * Builds the error values that report a failed caption exchange, each a domain, a numeric code and
 * a description for the user. Callers can branch on domain and code, while the translated text is
 * only for reading. Some functions build on others: a transport failure may turn into a redirect
 * error, a service error may start as an HTTP one, and an early end wraps the error that caused
 * it. The functions keep no state, so they can be called in any order.
 */
#include "Services/Generation/GenerationErrors.h"

#include "Services/Generation/ServiceRequest.h"
#include "Services/Generation/ServiceTrouble.h"

#include <QCoreApplication>
#include <QNetworkReply>

Error GenerationErrors::encoding(const QString &detail)
{
    return Error{QStringLiteral("EncodingError"), 4866,
                 QCoreApplication::translate("GenerationErrors", "The data couldn’t be written because it isn’t in the correct format: %1").arg(detail)};
}

Error GenerationErrors::decoding(const QString &detail)
{
    return Error{QStringLiteral("DecodingError"), 4864,
                 QCoreApplication::translate("GenerationErrors", "The data couldn’t be read because it isn’t in the correct format: %1").arg(detail)};
}

QString GenerationErrors::networkDomain()
{
    return QStringLiteral("Network");
}

// The redirect test has to come first: a refused redirect reported under the network domain would
// lose its target, and HomeViewModel::finishGeneration would no longer recognise it by its domain.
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

// Shares domain and code with silence(), so only the description tells the two apart.
Error GenerationErrors::replyLost()
{
    return Error{networkDomain(), int(QNetworkReply::OperationCanceledError),
                 QCoreApplication::translate("GenerationErrors", "The request was cancelled before its reply arrived")};
}

Error GenerationErrors::invalidEndpoint()
{
    return Error::app(QCoreApplication::translate("GenerationErrors", "The service address is not an absolute URL"));
}

Error GenerationErrors::replyTooLarge(qint64 limit)
{
    return Error::app(QCoreApplication::translate("GenerationErrors", "The service's reply is larger than %1 bytes").arg(limit));
}

// Whole seconds only, as the division drops the remainder: 90500 ms reads as "90 s".
Error GenerationErrors::replyTooLong(qint64 limitMs)
{
    return Error::app(QCoreApplication::translate("GenerationErrors", "The service was still writing its reply after %1 s").arg(limitMs / 1000));
}

// Divides as a double, so a limit below or between whole seconds still shows: 1500 ms reads as
// "1.5 s".
Error GenerationErrors::silence(qint64 limitMs)
{
    return Error{networkDomain(), int(QNetworkReply::OperationCanceledError),
                 QCoreApplication::translate("GenerationErrors", "The service sent nothing for %1 s").arg(double(limitMs) / 1000.0)};
}

Error GenerationErrors::streamCut()
{
    return Error{networkDomain(), int(QNetworkReply::RemoteHostClosedError),
                 QCoreApplication::translate("GenerationErrors", "The service's reply stopped before its end")};
}

// Wraps the reason without hiding it: domain and code are passed on unchanged, so a test on them
// works as it would on the bare error. With 3 captions and streamCut() as the reason, the result
// is still a "Network" error, and its text begins "The reply stopped after 3 captions:".
Error GenerationErrors::endedEarly(qsizetype captions, const Error &reason)
{
    // The singular has its own string, so it reads correctly even with no translation loaded. In
    // the plural, translate() fills in %n and arg() then puts the reason in place of %1.
    const QString words = captions == 1
                              ? QCoreApplication::translate("GenerationErrors", "The reply stopped after 1 caption: %1")
                                    .arg(reason.description)
                              : QCoreApplication::translate("GenerationErrors", "The reply stopped after %n captions: %1",
                                                            nullptr, int(captions))
                                    .arg(reason.description);
    return Error{reason.domain, reason.code, words};
}

QString GenerationErrors::httpDomain()
{
    return QStringLiteral("HTTP");
}

// An empty message leaves the bare "HTTP 503", without a dangling colon. The number is inserted
// before the message, so a percent sign in the service's words is never taken for a placeholder.
Error GenerationErrors::httpStatus(int status, const QString &serviceMessage)
{
    return Error{httpDomain(), status,
                 serviceMessage.isEmpty() ? QStringLiteral("HTTP %1").arg(status)
                                          : QStringLiteral("HTTP %1: %2").arg(status).arg(serviceMessage)};
}

Error GenerationErrors::noData()
{
    return Error::app(QCoreApplication::translate("GenerationErrors", "No data"));
}

QString GenerationErrors::serviceDomain()
{
    return QStringLiteral("Service");
}

// Works in two steps: the status picks domain, code and basic wording, then a recognised set-up
// mistake replaces the description alone. Domain and code therefore don't depend on whether an
// explanation was found.
Error GenerationErrors::service(int status, const QString &serviceMessage, const QString &model)
{
    // Status 0 does not count as refused, so it falls under the service domain along with 200 to
    // 299. For example, 401 gives an "HTTP" error with code 401, while 200 gives a "Service" error
    // with code 200.
    const bool refused = status != 0 && (status < 200 || status > 299);
    Error error = refused ? httpStatus(status, serviceMessage)
                          : Error{serviceDomain(), status,
                                  serviceMessage.isEmpty()
                                      ? QCoreApplication::translate("GenerationErrors", "The service reported an error")
                                      : QCoreApplication::translate("GenerationErrors", "The service reported an error: %1").arg(serviceMessage)};
    // A usual set-up mistake is said plainly, the service's own words beside it.
    const QString plainly = ServiceTrouble::explain(status, serviceMessage, model);
    if (plainly.isEmpty())
        return error;
    // Both texts go into a single arg() call, which fills the placeholders in one pass, so a "%2"
    // inside the explanation stays as it is. The bracketed part here already holds the status, as
    // in "HTTP 401: …"; the branch below brackets the service's words alone.
    if (refused)
        error.description = QStringLiteral("%1 (%2)").arg(plainly, error.description);
    else if (!serviceMessage.isEmpty())
        error.description = QStringLiteral("%1 (the service said: %2)").arg(plainly, serviceMessage);
    else
        error.description = plainly;
    return error;
}

QString GenerationErrors::replyDomain()
{
    return QStringLiteral("Reply");
}

// Codes 1, 2 and 3 separate the reply domain's cases: refused, cut off, and no captions. The
// refusal text is inserted as received, with only the sentence around it translated.
Error GenerationErrors::refusal(const QString &text)
{
    return Error{replyDomain(), 1, QCoreApplication::translate("GenerationErrors", "The service refused: %1").arg(text)};
}

Error GenerationErrors::cutOff()
{
    return Error{replyDomain(), 2,
                 QCoreApplication::translate("GenerationErrors", "The reply was cut off before the captions were complete (the model's output limit)")};
}

Error GenerationErrors::noCaptions()
{
    return Error{replyDomain(), 3, QCoreApplication::translate("GenerationErrors", "The service answered without captions")};
}

Error GenerationErrors::cancelled()
{
    return Error::app(QCoreApplication::translate("GenerationErrors", "The generation was cancelled"));
}
