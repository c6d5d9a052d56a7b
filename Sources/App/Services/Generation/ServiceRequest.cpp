/*
 * Builds requests to a service and sends them so that redirects are followed only within the
 * origin first asked for. make() sets the policy that holds a redirect until it is allowed, and
 * post() and get() attach the handler that allows or aborts it, so the two halves must be used
 * together. A refused target is kept as a property on the reply, where refusedRedirect() finds it.
 */
#include "Services/Generation/ServiceRequest.h"

#include "Services/App/AppRouter.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
constexpr const char *RefusedRedirectProperty = "quilloraRefusedRedirect";

int portOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

// Each hop is held against the address the request was made for, so a chain
// of redirects cannot walk away from it one step at a time.
QNetworkReply *guarded(QNetworkReply *reply, const QUrl &requested)
{
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, requested](const QUrl &target) {
        if (ServiceRequest::sameOrigin(requested, target)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        // The target is stored before the abort, because aborting finishes the reply and a handler
        // of that signal may already ask for it.
        reply->setProperty(RefusedRedirectProperty, target);
        reply->abort();
    });
    return reply;
}
} // namespace

namespace ServiceRequest {

QNetworkRequest make(const QUrl &url, const std::optional<QString> &bearerKey)
{
    QNetworkRequest request(url);
    // Qt follows redirects by default, with the original headers and body.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    if (bearerKey)
        request.setRawHeader("Authorization", (AppRouter::bearer + *bearerKey).toUtf8());
    return request;
}

QNetworkReply *post(QNetworkAccessManager &network, const QNetworkRequest &request, const QByteArray &body)
{
    return guarded(network.post(request, body), request.url());
}

QNetworkReply *get(QNetworkAccessManager &network, const QNetworkRequest &request)
{
    return guarded(network.get(request), request.url());
}

QUrl refusedRedirect(const QNetworkReply &reply)
{
    return reply.property(RefusedRedirectProperty).toUrl();
}

QString refusedRedirectMessage(const QUrl &target)
{
    return QCoreApplication::translate("ServiceRequest", "The service redirected to %1; enter that address as the endpoint")
        .arg(target.toString(QUrl::RemoveUserInfo));
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // An empty host matches nothing, not even another empty one. A change from http to https on
    // the same host is a different origin, too.
    return !a.host().isEmpty() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

QString origin(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return {};
    QUrl origin;
    origin.setScheme(url.scheme().toLower());
    origin.setHost(url.host().toLower());
    if (url.port() != -1 && url.port() != portOf(url.adjusted(QUrl::RemovePort)))
        origin.setPort(url.port());
    return origin.toString();
}

} // namespace ServiceRequest
