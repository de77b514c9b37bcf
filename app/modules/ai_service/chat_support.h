#pragma once
// Small links from the chat engine to the rest of the program: the text lookup, the chat
// client's logger, the platform test and the signed-in user's store.

#include <QString>

namespace tolven {

namespace store {
class JsonStore;
}

// The translation table's text for key (the key itself when it has no entry).
QString chatText(const QString &key);
// A line of the chat client's own log ("Tolven"). Never pass a secret.
void chatLog(const QString &line);
// Desktop systems open the first saved configuration at start and keep windows side by side.
bool chatIsMobile();
// The per-user store of whoever is signed in now (nullptr without one).
store::JsonStore *currentUserStore();
// Microseconds since the epoch on the program's clock.
qint64 nowMicros();

} // namespace tolven
