#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Every request that carries a key or photos to a caption service is built and
// sent here: the chat request, "Test connection" and "Load models".
//
// Such a request follows a redirect only within its own origin (scheme, host
// and port). A redirect anywhere else would hand the key and every photo to a
// server the user never named (on plain http anyone on the path can inject
// one); it ends the request before anything is sent there, and the reply
// remembers where it pointed (refusedRedirect) so the user can be told.
namespace ServiceRequest {

// A request to `url`, with "Authorization: Bearer <key>" when `bearerKey` is
// given (an empty key still sends "Bearer ").
[[nodiscard]] QNetworkRequest make(const QUrl &url, const std::optional<QString> &bearerKey);

// Sent through `network`, with the redirect guard attached.
QNetworkReply *post(QNetworkAccessManager &network, const QNetworkRequest &request, const QByteArray &body);
QNetworkReply *get(QNetworkAccessManager &network, const QNetworkRequest &request);

// Where a refused redirect pointed; empty when the reply was not refused one.
[[nodiscard]] QUrl refusedRedirect(const QNetworkReply &reply);
// "The service redirected to <where>; enter that address as the endpoint"
[[nodiscard]] QString refusedRedirectMessage(const QUrl &target);

// Same scheme, host and port (the scheme's default port when none is given).
[[nodiscard]] bool sameOrigin(const QUrl &a, const QUrl &b);
// scheme://host[:port], as the user would type it; empty for no address.
[[nodiscard]] QString origin(const QUrl &url);

} // namespace ServiceRequest
