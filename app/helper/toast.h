#pragma once
// The toast and loading overlay's state. Any code shows a spinner or a toast here; the QML
// overlay above every screen draws it, and tests read it (history()).

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class ClockTimer;

class Toast : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the one toast overlay state")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString loadingStatus READ loadingStatus NOTIFY changed)
    Q_PROPERTY(bool mask READ mask NOTIFY changed)
    Q_PROPERTY(bool toastVisible READ toastVisible NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
public:
    static Toast &instance();

    // How long a toast stays, in ms.
    static constexpr qint64 kToastMs = 2000;

    Q_INVOKABLE void showSuccess(const QString &text);
    Q_INVOKABLE void showError(const QString &text);
    Q_INVOKABLE void showInfo(const QString &text);
    // The spinner, with an optional status text; mask darkens the screen and blocks taps.
    Q_INVOKABLE void showLoading(const QString &status = {}, bool mask = false);
    Q_INVOKABLE void dismiss();

    bool loading() const { return m_loading; }
    QString loadingStatus() const { return m_status; }
    bool mask() const { return m_mask; }
    bool toastVisible() const { return m_toastVisible; }
    QString kind() const { return m_kind; }
    QString message() const { return m_message; }

    struct Entry
    {
        QString kind; // "success", "error", "info", "loading", "dismiss"
        QString text;
    };
    const QList<Entry> &history() const { return m_history; }
    QStringList texts(const QString &kind) const;
    void clearHistory() { m_history.clear(); }

Q_SIGNALS:
    void changed();

private:
    Toast();
    void show(const QString &kind, const QString &text);

    bool m_loading = false;
    QString m_status;
    bool m_mask = false;
    bool m_toastVisible = false;
    QString m_kind;
    QString m_message;
    QList<Entry> m_history;
    ClockTimer *m_hide;
};

} // namespace tolven
