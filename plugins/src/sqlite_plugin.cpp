/*
 * Serves the SQLite channel. Every call is handed to answerFromWorker together with handle. handle
 * keeps one named Qt SQL connection per opened database, keyed by an id taken from g_nextId.
 * "openDatabase" returns a new id. "execute" and "query" look that id up and run one prepared
 * statement, returning the affected-row count or a list of rows keyed by column name. "close"
 * closes the connection and drops it, so a database must be opened before its id can be used.
 */
#include "plugin_worker.h"
#include "tolven/plugins/plugins.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tolven::plugins {

namespace {
// Ids only count upward and are never handed out again after a close, so a stale id finds no
// connection.
int g_nextId = 1;

// Id 3 gives "tolven_sqlite_3"; Qt's connection registry under this name is the only place an open
// database is held.
QString connectionName(int id) { return QStringLiteral("tolven_sqlite_%1").arg(id); }

// Runs one statement with bound arguments (values are never spliced into the SQL).
bool run(const engine::MethodCall &call, QSqlQuery &q, QString *error)
{
    // A statement that fails to prepare, such as one with a syntax error, reports Qt's error text
    // and never executes.
    if (!q.prepare(call.argument(QStringLiteral("sql")).toString())) {
        *error = q.lastError().text();
        return false;
    }
    // Arguments are bound in list order to the statement's placeholders; a missing "args" binds
    // nothing.
    for (const QVariant &a : call.argument(QStringLiteral("args")).toList())
        q.addBindValue(a);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}
Outcome handle(const engine::MethodCall &call)
{
    // Read for every method; a missing id reads as 0, which no connection has because ids start at
    // 1.
    const int id = call.argument(QStringLiteral("id")).toInt();
    if (call.method == QLatin1String("openDatabase")) {
        const int newId = g_nextId++;
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName(newId));
        db.setDatabaseName(call.argument(QStringLiteral("path")).toString());
        if (!db.open()) {
            const QString err = db.lastError().text();
            // The handle is released before removeDatabase, since Qt expects no QSqlDatabase copy
            // of that connection to remain alive when it is removed.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName(newId));
            return Outcome::error(QStringLiteral("open"), err);
        }
        return Outcome::ok(newId);
    }
    if (call.method == QLatin1String("execute") || call.method == QLatin1String("query")) {
        // Passing false does not open the connection, so an unknown id yields an invalid handle,
        // isOpen is false, and the call ends with "closed".
        auto db = QSqlDatabase::database(connectionName(id), false);
        if (!db.isOpen())
            return Outcome::error(QStringLiteral("closed"),
                                                 QStringLiteral("Database %1 is not open").arg(id));
        QSqlQuery q(db);
        QString error;
        if (!run(call, q, &error))
            return Outcome::error(QStringLiteral("sql"), error);
        if (call.method == QLatin1String("execute"))
            return Outcome::ok(q.numRowsAffected());
        QVariantList rows;
        while (q.next()) {
            QVariantMap row;
            const QSqlRecord rec = q.record();
            // Rows are maps keyed by column name, so "SELECT a, a" gives one key per row and the
            // later value wins.
            for (int i = 0; i < rec.count(); ++i)
                row.insert(rec.fieldName(i), q.value(i));
            rows << row;
        }
        return Outcome::ok(rows);
    }
    if (call.method == QLatin1String("close")) {
        {
            auto db = QSqlDatabase::database(connectionName(id), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName(id));
        // Answers true whether or not the id was open.
        return Outcome::ok(true);
    }
    return Outcome::unknown();
}
} // namespace

// Connections live on the plug-ins' worker thread: every statement runs there.
void SqlitePlugin::registerWith(engine::PluginRegistrar *registrar)
{
    const QString name = QString::fromLatin1(channels::kSqlite);
    engine::MethodChannel(registrar->messenger(), name)
        .setMethodCallHandler([name](const engine::MethodCall &call, engine::MethodResult result) {
            answerFromWorker(call, std::move(result), name, &handle);
        });
}

} // namespace tolven::plugins
