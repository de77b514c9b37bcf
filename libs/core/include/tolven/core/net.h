#pragma once
// Requests that carry our keys, a session token or a password stay with their origin.

#include <QNetworkRequest>

class QNetworkReply;

namespace tolven::net {

// A redirect to another scheme, host or port fails the reply (InsecureRedirectError)
// instead of forwarding our headers and body to it; same-origin redirects still work.
void keepToOrigin(QNetworkRequest &request);

// Writes one log line naming both origins (never a path or query) when the reply fails on
// such a redirect. `what` names the caller ("backend", "chat proxy", "upload").
void logRefusedRedirect(QNetworkReply *reply, const char *what);

// The reply failed because it tried to leave its origin.
bool refusedRedirect(const QNetworkReply *reply);

inline constexpr const char *kRefusedRedirectText = "Refused a redirect to another origin.";

} // namespace tolven::net
