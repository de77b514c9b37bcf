/*
 * Keeps requests to their origin through Qt's same-origin redirect policy. For a reply that fails
 * on a cross-origin redirect, it logs both origins without paths or queries.
 */
#include "tolven/core/net.h"

#include "tolven/core/log.h"

#include <QNetworkReply>
#include <QUrl>

namespace tolven::net {

namespace {
QString originOf(const QUrl &url)
{
    return url.isValid() ? url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                        QUrl::RemoveUserInfo)
                               .toString()
                         : QStringLiteral("<none>");
}
} // namespace

void keepToOrigin(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
}

bool refusedRedirect(const QNetworkReply *reply)
{
    return reply && reply->error() == QNetworkReply::InsecureRedirectError;
}

void logRefusedRedirect(QNetworkReply *reply, const char *what)
{
    // The connection lives as long as the reply. `what` is kept as a pointer, so the string it
    // points to must outlive the reply.
    QObject::connect(
        reply, &QNetworkReply::errorOccurred, reply, [reply, what](QNetworkReply::NetworkError code) {
            if (code != QNetworkReply::InsecureRedirectError)
                return;
            // Uses the parsed Location header, else the raw one; a relative target is resolved
            // against the reply's address.
            QUrl target = reply->header(QNetworkRequest::LocationHeader).toUrl();
            if (target.isEmpty())
                target = QUrl::fromEncoded(reply->rawHeader("Location"));
            if (target.isRelative())
                target = reply->url().resolved(target);
            qCWarning(lcNet).noquote() << what << "request: refused a redirect from" << originOf(reply->url())
                                       << "to another origin," << originOf(target);
        });
}

} // namespace tolven::net
