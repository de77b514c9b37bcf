/*
 * Holds the process-wide overlay state. show puts up a toast, replaces any spinner, and hides the
 * toast after kToastMs on a ClockTimer. showLoading replaces a toast and stops that timer. Every
 * call appends to the history, which texts filters by kind, and every change emits the single
 * changed signal.
 */
#include "toast.h"

#include <tolven/core/clock.h>
#include <tolven/core/log.h>

namespace tolven {

Toast &Toast::instance()
{
    static Toast *toast = new Toast; // lives for the process, like the overlay
    return *toast;
}

Toast::Toast() : m_hide(new ClockTimer(this))
{
    connect(m_hide, &ClockTimer::timeout, this, [this] {
        m_toastVisible = false;
        Q_EMIT changed();
    });
}

void Toast::show(const QString &kind, const QString &text)
{
    // A toast replaces the spinner, as the overlay shows one thing at a time.
    m_loading = false;
    m_mask = false;
    m_kind = kind;
    m_message = text;
    m_toastVisible = true;
    m_history.append({kind, text});
    qCDebug(lcApp) << "toast" << kind;
    m_hide->start(kToastMs);
    Q_EMIT changed();
}

void Toast::showSuccess(const QString &text) { show(QStringLiteral("success"), text); }
void Toast::showError(const QString &text) { show(QStringLiteral("error"), text); }
void Toast::showInfo(const QString &text) { show(QStringLiteral("info"), text); }

void Toast::showLoading(const QString &status, bool mask)
{
    m_loading = true;
    m_status = status;
    m_mask = mask;
    // The toast is hidden and its timer stopped, so a pending timeout cannot later emit changed
    // for a toast that is already gone.
    m_toastVisible = false;
    m_hide->stop();
    m_history.append({QStringLiteral("loading"), status});
    Q_EMIT changed();
}

void Toast::dismiss()
{
    // Only the spinner and mask are cleared; a visible toast stays until its own timer hides it.
    m_loading = false;
    m_mask = false;
    m_history.append({QStringLiteral("dismiss"), QString()});
    Q_EMIT changed();
}

QStringList Toast::texts(const QString &kind) const
{
    // Entries come out in the order they were shown, and duplicates are kept.
    QStringList out;
    for (const Entry &e : m_history)
        if (e.kind == kind)
            out << e.text;
    return out;
}

} // namespace tolven
