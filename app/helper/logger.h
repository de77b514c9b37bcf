#pragma once
// The chat client's switchable debug logger: lines go to the developer log under the name
// "Tolven" once a chat service has switched it on.

#include <QString>

namespace tolven {

class Logger
{
public:
    static Logger &instance();
    // Switches the shared logger on (for the rest of the run) and returns it.
    static Logger &builder();

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }

    void log(const QString &text) const;
    void error(const QString &error, const QString &stackTrace = {}) const;

private:
    Logger() = default;
    bool m_enabled = false;
};

} // namespace tolven
