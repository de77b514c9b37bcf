#pragma once
// Small helpers shared by the backend client's tests.

#include <tolven/core/log.h>
#include <tolven/parse/parse_client.h>

#include <QMap>
#include <QStringList>
#include <memory>

namespace tolven::test {

// Preferences kept in memory, shaped like the app's preferences plug-in.
struct MemoryPreferences
{
    std::shared_ptr<QVariantMap> values = std::make_shared<QVariantMap>();

    parse::ParsePreferences functions() const
    {
        parse::ParsePreferences p;
        auto v = values;
        p.get = [v](const QString &key) -> QCoro::Task<QVariant> { co_return v->value(key); };
        p.set = [v](const QString &key, const QVariant &value) -> QCoro::Task<bool> {
            v->insert(key, value);
            co_return true;
        };
        p.remove = [v](const QString &key) -> QCoro::Task<bool> {
            v->remove(key);
            co_return true;
        };
        return p;
    }
};

// Collects every log line while alive.
class LogCapture
{
public:
    LogCapture()
    {
        lines().clear();
        log::setSink([](const QString &line) { lines() << line; });
    }
    ~LogCapture() { log::setSink(nullptr); }
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    // Lines containing any of needles (non-empty ones).
    static QStringList linesWithAny(const QStringList &needles)
    {
        QStringList hits;
        for (const QString &line : lines())
            for (const QString &n : needles)
                if (!n.isEmpty() && line.contains(n))
                    hits << line;
        return hits;
    }
};

} // namespace tolven::test
