#pragma once

#include "Services/Support/Error.h"

class QNetworkReply;
class QUrl;

// The errors of caption generation's exchange with the service. Documents
// that cannot be written or read use the domains of the JSON coders
// ("EncodingError" 4866, "DecodingError" 4864, as the configuration's decoders
// do); the transport keeps Qt's own error code; what the client decides
// itself (no usable endpoint, a reply too large, no choice) is an app error
// (code 123). A service that says why it gave no answer is "HTTP" (refused,
// the status as the code) or "Service" (an error inside a successful reply);
// an answer without captions in it is "Reply".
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
// A streamed reply still being written when its time was up (the cap on the
// whole reply; silence has the transfer timeout).
[[nodiscard]] Error replyTooLong(qint64 limitMs);
// Domain "Network", as the transport's own: a streamed reply went silent for
// longer than the transfer timeout.
[[nodiscard]] Error silence(qint64 limitMs);
// Domain "Network": a streamed reply ended (the connection closed in good
// order) before its [DONE] or a finish reason.
[[nodiscard]] Error streamCut();
// Captions arrived, then the reply stopped for this reason: what the user
// reads beside the captions that did.
[[nodiscard]] Error endedEarly(qsizetype captions, const Error &reason);
// "No data": the reply had no choice.
[[nodiscard]] Error noData();
// Domain "HTTP", the status as the code: the service refused the request and
// its body was no chat reply ("HTTP 401: <the service's message>").
[[nodiscard]] Error httpStatus(int status, const QString &serviceMessage);
// The service's own error, from a body that came with this status: a refused
// request as httpStatus() words it; inside a successful reply, domain
// "Service" ("The service reported an error: <its message>"). A usual set-up
// mistake (ServiceTrouble) comes first in plain words, the service's own in
// brackets. `model` is the model the request named.
[[nodiscard]] Error service(int status, const QString &serviceMessage, const QString &model);
// The service answered, without captions: the model refused (in its words),
// its reply was cut off by the output limit, or its caption list was empty.
[[nodiscard]] Error refusal(const QString &text);
[[nodiscard]] Error cutOff();
[[nodiscard]] Error noCaptions();
// The caller gave up on the request (ChatCall::cancel).
[[nodiscard]] Error cancelled();
[[nodiscard]] QString httpDomain();
[[nodiscard]] QString serviceDomain();
[[nodiscard]] QString networkDomain();
[[nodiscard]] QString replyDomain();
} // namespace GenerationErrors
