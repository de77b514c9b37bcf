/*
 * Opens a JSON store by waiting out its asynchronous open, and sets a SignedInUser up and down.
 * open() builds a fresh environment before the store, and close() releases the store, then the
 * environment, then the folder.
 */
#include "signed_in_user.h"

#include <QDebug>
#include <qcorotask.h>

namespace tolven::test {

std::unique_ptr<store::JsonStore> openStore(const QString &dir, const QString &name)
{
    QString error;
    store::JsonStore *s = QCoro::waitFor(store::JsonStore::open(dir, name, &error));
    if (!s)
        qWarning() << "store could not be opened:" << error;
    return std::unique_ptr<store::JsonStore>(s);
}

bool SignedInUser::open(const QString &userId, bool virtualClock)
{
    close();
    env = std::make_unique<TestEnv>(virtualClock);
    return openStore(userId);
}

bool SignedInUser::openStore(const QString &userId)
{
    store.reset();
    // The old folder is dropped here, only after the store on it has been reset above.
    dir = std::make_unique<QTemporaryDir>();
    store = test::openStore(dir->path(), userId);
    return store != nullptr;
}

void SignedInUser::close()
{
    store.reset();
    env.reset();
    dir.reset();
}

} // namespace tolven::test
