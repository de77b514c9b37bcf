#pragma once
// QML singleton "PagesHarness" (module TolvenPagesTest): the virtual clock, a chat window
// made from a configuration, a signed-in user's store with the configuration list and a
// window controller, the Discover rows, and the log lines.

#include "quick_harness.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <vector>

namespace tolven {
class SingleChatWindow;
} // namespace tolven

namespace tolven::test {

class PagesHarness : public QuickHarness
{
    Q_OBJECT
public:
    explicit PagesHarness(TestEnv *env, QObject *parent = nullptr);
    ~PagesHarness() override;

    // A fresh start: a new core service, no controller, no log lines.
    Q_INVOKABLE void reset();
    // A text-chat window (kept by the harness) whose configuration has this helper list.
    Q_INVOKABLE QObject *makeWindow(const QVariantList &helper);
    // A user's store with an empty configuration list, and a registered window controller.
    Q_INVOKABLE bool signIn();
    Q_INVOKABLE void setDiscoverRows(const QVariantList &rows);
    // Keys of the stored configuration list ("windowConfigList").
    Q_INVOKABLE QStringList storedKeys() const;

private:
    std::vector<std::unique_ptr<SingleChatWindow>> m_windows;
    int m_users = 0;
};

} // namespace tolven::test
