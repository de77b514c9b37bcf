#pragma once
// Small shared functions: the platform test, date texts for lists and the stored keyboard
// height.

#include <QDateTime>
#include <QString>

#include <functional>

namespace tolven::store {
class JsonStore;
}

namespace tolven {

// Phone-style details: only on iOS and Android (Linux, macOS and Windows are desktops here).
bool isMobile();
// The workspace frame's phone layout (side menu alone, chat windows as pages).
bool isPhoneLayout();

// "HH:mm" for today, "Yesterday" (as written) for the day 24 hours back, else "yyyy-MM-dd".
// Today is taken from the installed clock.
QString formatDate(const QDateTime &time);
// formatDate of a local time given in milliseconds since the epoch.
QString formatTimestamp(qint64 ms);

inline constexpr double kDefaultKeyboardHeight = 300;
inline constexpr const char *kKeyboardHeightKey = "keyboardHeight";

// The signed-in user's store, as the core service supplies it (nullptr while nobody is
// signed in).
void setStoreProvider(std::function<store::JsonStore *()> provider);
store::JsonStore *currentStore();

// The largest keyboard height seen, or 300 when none is stored (or nobody is signed in).
double getKeyboardHeight();
// Stores height; the disk follows on its own.
void saveKeyboardHeight(double height);

} // namespace tolven
