/*
 * Provides platform tests fixed at compile time, date texts measured against the program clock,
 * and the keyboard height kept in the signed-in user's store. The store is reached through a
 * provider function installed by setStoreProvider, and each call asks the provider again, so a
 * change of user takes effect at once.
 */
#include "utils.h"

#include <tolven/core/clock.h>
#include <tolven/core/log.h>
#include <tolven/store/json_store.h>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

namespace {
std::function<store::JsonStore *()> &storeProvider()
{
    // Stays empty until setStoreProvider is called; until then currentStore returns nullptr.
    static std::function<store::JsonStore *()> provider;
    return provider;
}
} // namespace

bool isMobile()
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}

bool isPhoneLayout()
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}

QString formatDate(const QDateTime &time)
{
    const qint64 nowMs = Clock::get().nowMs();
    // Today is the local date of the program clock's now, not of the system time.
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs).date();
    const QDateTime local = time.toLocalTime();
    if (local.date() == today)
        return local.toString(u"HH:mm"_s);
    // 24 hours back, not the calendar day before: the two differ on a daylight-saving change.
    if (local.date() == QDateTime::fromMSecsSinceEpoch(nowMs - 24 * 3600 * 1000).date())
        return u"Yesterday"_s;
    return local.toString(u"yyyy-MM-dd"_s);
}

QString formatTimestamp(qint64 ms) { return formatDate(QDateTime::fromMSecsSinceEpoch(ms)); }

void setStoreProvider(std::function<store::JsonStore *()> provider) { storeProvider() = std::move(provider); }

store::JsonStore *currentStore()
{
    const auto &provider = storeProvider();
    return provider ? provider() : nullptr;
}

double getKeyboardHeight()
{
    store::JsonStore *box = currentStore();
    if (!box)
        return kDefaultKeyboardHeight;
    const QJsonValue value = box->read(QLatin1String(kKeyboardHeightKey));
    // A missing key falls back to 300 without a warning; a stored 0, a negative number or a text
    // warns first.
    if (value.isUndefined() || value.isNull())
        return kDefaultKeyboardHeight;
    if (!value.isDouble() || value.toDouble() <= 0) {
        qCWarning(lcApp) << "stored keyboard height is not a positive number; using the default";
        return kDefaultKeyboardHeight;
    }
    return value.toDouble();
}

void saveKeyboardHeight(double height)
{
    store::JsonStore *box = currentStore();
    if (!box) {
        qCWarning(lcApp) << "keyboard height not stored: nobody is signed in";
        return;
    }
    box->write(QLatin1String(kKeyboardHeightKey), height);
}

} // namespace tolven
