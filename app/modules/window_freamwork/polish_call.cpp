#include "modules/window_freamwork/polish_call.h"

namespace tolven {

void PolishCall::request()
{
    if (window())
        polish();
    else
        Q_EMIT due();
}

void PolishCall::updatePolish() { Q_EMIT due(); }

} // namespace tolven
