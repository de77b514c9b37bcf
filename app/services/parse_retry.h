#pragma once
// The backend retry wrapper and the reaction to an invalid session.

#include <tolven/parse/parse_error.h>

#include <functional>
#include <qcorotask.h>

namespace tolven {

// Retries a failed backend call, sending it anew each time: at most five attempts, pauses of
// 2, 4, 6, 8 and 10 s after failed ones (on the injectable clock); on code 209 parseError
// and an immediate return. Never throws; callers test the response's success flag.
QCoro::Task<parse::ParseResponse> parseRetry(std::function<QCoro::Task<parse::ParseResponse>()> request);

// Code 209: toast "Invalid Session Token, Please login again." and sign-out. Others: nothing.
QCoro::Task<> parseError(int code);

} // namespace tolven
