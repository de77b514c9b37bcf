/*
 * Wraps backend calls in retries and reacts to an invalid session token. Two file-level globals
 * are the shared state: the expired-session handler set by the account service, and an epoch that
 * sessionEnding raises at each sign-out. parseRetry records the epoch on entry and sends no
 * further attempt once it has moved.
 */
#include "parse_retry.h"

#include "toast.h"
#include "translate.h"

#include <tolven/core/clock.h>
#include <tolven/core/log.h>
#include <tolven/parse/parse_client.h>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

namespace {
SessionExpiredHandler g_sessionExpired = nullptr;
quint64 g_sessionEpoch = 0; // counts sign-outs begun
} // namespace

void sessionEnding() { ++g_sessionEpoch; }

void setSessionExpiredHandler(SessionExpiredHandler handler) { g_sessionExpired = handler; }

QCoro::Task<parse::ParseResponse> parseRetry(std::function<QCoro::Task<parse::ParseResponse>()> request)
{
    constexpr int kAttempts = 5;
    // Checked before every retry: if a sign-out began during a pause, the last failed response is
    // returned without sending again.
    const quint64 epoch = g_sessionEpoch;
    parse::ParseResponse response;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (attempt > 1 && epoch != g_sessionEpoch) {
            qCInfo(lcApp) << "Parse Retry: stopped, its user has signed out";
            co_return response;
        }
        if (attempt > 1)
            qCDebug(lcApp).noquote().nospace() << "Parse Retry: " << attempt;
        response = co_await request();
        if (!response.success && response.error.code == parse::ParseError::InvalidSessionToken) {
            qCDebug(lcApp).noquote().nospace() << "ParseRetry " << attempt << ": InvalidSessionToken";
            co_await parseError(parse::ParseError::InvalidSessionToken);
            co_return response;
        }
        if (response.success)
            co_return response;
        // The pause grows linearly: after attempt 1 it is 2000 ms, after attempt 4 it is 8000 ms.
        // The fifth failure still waits 10000 ms before the loop ends.
        co_await tolven::delay(2000 * attempt);
        qCDebug(lcApp).noquote().nospace() << "Parse Retry: " << Clock::get().nowMs();
    }
    co_return response;
}

QCoro::Task<> parseError(int code)
{
    if (code != parse::ParseError::InvalidSessionToken)
        co_return;
    qCDebug(lcApp) << "ParseError: InvalidSessionToken";
    Toast::instance().showError(trText(u"Invalid Session Token, Please login again."_s));
    // Without a handler, only a signed-in current user is logged out; with neither, the toast is
    // all that happens.
    if (const SessionExpiredHandler handler = g_sessionExpired)
        co_await handler();
    else if (parse::ParseClient::instance().currentUser())
        co_await parse::ParseClient::instance().logOut(); // during start-up: the stored session is stale
}

} // namespace tolven
