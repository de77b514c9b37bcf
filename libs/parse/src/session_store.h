#pragma once
// Keeps the signed-in user across runs: the public record in the preferences, the session
// token as a secret (system keychain when one answers, else a file only the user can read).

#include "tolven/parse/parse_client.h"

#include <QObject>
#include <qcorotask.h>
#include <optional>

namespace tolven::parse::detail {

class SessionStore : public QObject
{
    Q_OBJECT
public:
    SessionStore(const ParseConfig &config, ParsePreferences prefs, QObject *parent = nullptr);

    QCoro::Task<std::optional<ParseUser>> load();
    QCoro::Task<bool> save(ParseUser user);
    QCoro::Task<void> clear();

    // "keychain" or "file": where the last token was written or found.
    QString lastSecretBackend() const { return m_lastBackend; }

    static QString recordPreferenceKey();
    static QString secretFileName();

private:
    QCoro::Task<QString> readSecret();
    QCoro::Task<bool> writeSecret(QString token);
    QCoro::Task<void> removeSecret();
    QCoro::Task<QVariant> readRecord();
    QCoro::Task<bool> writeRecord(QString json);
    QCoro::Task<void> removeRecord();

    QString secretPath() const;
    QString recordPath() const;

    ParseConfig m_config;
    ParsePreferences m_prefs;
    QString m_service;
    QString m_lastBackend;
};

} // namespace tolven::parse::detail
