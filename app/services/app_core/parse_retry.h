#pragma once
// The backend retry wrapper and the reaction to an invalid session.

#include <tolven/parse/parse_error.h>

#include <qcorotask.h>
#include <functional>

namespace tolven {

// Retries a failed backend call, sending it anew each time: at most five attempts, pauses of
// 2, 4, 6, 8 and 10 s after failed ones (on the injectable clock); on code 209 parseError
// and an immediate return; after sessionEnding(), no further attempt. Never throws; callers test the
// response's success flag.
QCoro::Task<parse::ParseResponse> parseRetry(std::function<QCoro::Task<parse::ParseResponse>()> request);

// Sign-out has begun: a call waiting in its pauses sends nothing more and ends with its last
// failure, so nothing of the leaving user reaches the backend afterwards.
void sessionEnding();

// Code 209: toast "Invalid Session Token, Please login again." and the session-expired
// handler (sign-out). Others: nothing.
QCoro::Task<> parseError(int code);

// What code 209 does after its toast. The account service sits above this wrapper, so it
// sets the handler (its sign-out) when it is made.
using SessionExpiredHandler = QCoro::Task<> (*)();
void setSessionExpiredHandler(SessionExpiredHandler handler);

} // namespace tolven
