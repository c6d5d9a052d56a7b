#pragma once

#include "Services/Support/Error.h"

class QNetworkReply;
class QUrl;

// The errors of caption generation's exchange with the service. Documents
// that cannot be written or read use the domains of the JSON coders
// ("EncodingError" 4866, "DecodingError" 4864, as the configuration's decoders
// do); the transport keeps Qt's own error code; what the client decides
// itself (no usable endpoint, a reply too large) is an app error (code 123).
namespace GenerationErrors {
[[nodiscard]] Error encoding(const QString &detail);
[[nodiscard]] Error decoding(const QString &detail);
// Domain "Network", the reply's QNetworkReply::NetworkError as the code; a
// refused redirect as refusedRedirect.
[[nodiscard]] Error transport(const QNetworkReply &reply);
// Domain "Redirect": the service sent the request to another origin, which it
// was not allowed to follow. The message names where, for the user to decide.
[[nodiscard]] Error refusedRedirect(const QUrl &target);
[[nodiscard]] QString redirectDomain();
// The reply object went away before it finished (its manager was destroyed).
[[nodiscard]] Error replyLost();
[[nodiscard]] Error invalidEndpoint();
[[nodiscard]] Error replyTooLarge(qint64 limit);
// Domain "HTTP", the status as the code: the service refused the request and
// its body was no chat reply ("HTTP 401: <the service's message>").
[[nodiscard]] Error httpStatus(int status, const QString &serviceMessage);
[[nodiscard]] QString httpDomain();
[[nodiscard]] QString networkDomain();
} // namespace GenerationErrors
