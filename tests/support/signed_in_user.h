#pragma once
// The set-up most engine tests share: a test environment and one user's per-user store in a
// temporary folder. close() takes them down in the order that matters (the store before the
// clock its flushes are scheduled on, the folder last).

#include "test_env.h"

#include <tolven/store/json_store.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tolven::test {

// Opens the container `name` in dir (the store's own open, awaited); nullptr with a warning
// when it cannot be opened.
std::unique_ptr<store::JsonStore> openStore(const QString &dir, const QString &name = QStringLiteral("u1"));

struct SignedInUser
{
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<store::JsonStore> store;

    // A new environment (with the virtual clock when asked) and the user's store.
    bool open(const QString &userId, bool virtualClock = true);
    // The user's store in a new temporary folder, on the environment already made (e.g.
    // after signing the user up on the local stack).
    bool openStore(const QString &userId);
    void close();
    ~SignedInUser() { close(); }

    VirtualClock *clock() const { return env ? env->clock() : nullptr; }
};

} // namespace tolven::test
