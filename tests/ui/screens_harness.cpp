/*
 * Implements the screens harness and its fake account service. The harness puts a fake launch
 * service, a fake auth service and a real AppCoreService in the registry; its QML-callable methods
 * reset them, sign a user in on a real per-user store and build controllers it owns. The fake auth
 * service records each call and answers with a task that can be held until release(). A file-local
 * picture dialog, installed by pickPictures, hands out one generated PNG and counts openings.
 */
#include "screens_harness.h"

#include "test_env.h"

#include <chat_window_history_service.h>
#include <favorite_controller.h>
#include <file_dialogs.h>
#include <gpt_single_chat_controller.h>
#include <mj_single_chat_controller.h>
#include <per_user_services.h>
#include <qml_tasks.h>
#include <toast.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <app_core_service.h>
#include <service_registry.h>

#include <QCoro/QCoroSignal>

namespace tolven::test {

namespace {

// Answers the picture picker with one small picture, or with nothing.
class PictureDialogs : public FileDialogs
{
public:
    QString file;
    // Counts every openFile call for the life of the process; no code resets it, so tests compare
    // against an earlier reading.
    int opened = 0;
    QCoro::Task<QString> openFile(QString, QStringList) override
    {
        ++opened;
        const QString answer = file; // a copy: GCC 12 moves from a member named in co_return
        co_return answer;
    }
    QCoro::Task<QString> saveFile(QString, QString) override { co_return QString(); }
};

PictureDialogs &pictureDialogs()
{
    // A function-local static, so the dialog installed by pickPictures stays alive for the rest of
    // the program.
    static PictureDialogs dialogs;
    return dialogs;
}

} // namespace

QCoro::Task<QVariant> FakeAuthService::answer(QVariant value)
{
    // hold is read once, when the call starts: a call made while it is set waits for the next
    // released(), even if hold is cleared meanwhile.
    if (m_hold) {
        auto releasing = qCoro(this, &FakeAuthService::released);
        co_await releasing;
    }
    co_return value;
}

QCoro::QmlTask FakeAuthService::recorded(const QString &name)
{
    registerQmlTasks();
    // The call is recorded at once, before any hold; the QML task resolves to an undefined value.
    record({name});
    return answer(QVariant());
}

QCoro::QmlTask FakeAuthService::startGetUserIviteCode()
{
    registerQmlTasks();
    record({QStringLiteral("getUserIviteCode")});
    // Resolves to what inviteCodesAnswer held when the call was made, not when it is released.
    return answer(m_inviteCodes);
}

QStringList FakeAuthService::callNames() const
{
    QStringList names;
    for (const QVariant &call : m_calls)
        names << call.toStringList().value(0);
    return names;
}

void FakeAuthService::resetAccount()
{
    m_hold = false;
    m_inviteCodes = QVariantList();
    m_balance = 0;
    m_canCheckIn = true;
    m_emailVerified = false;
    m_userName = QStringLiteral("ann@example.org");
    m_user = {{QStringLiteral("objectId"), QStringLiteral("u1")},
               {QStringLiteral("email"), m_userName}, {QStringLiteral("emailVerified"), false}};
    // Both signals go out even when nothing changed, so bindings on hold, inviteCodesAnswer and
    // all account values reread.
    Q_EMIT heldChanged();
    Q_EMIT fakeAccountChanged();
}

ScreensHarness::ScreensHarness(TestEnv *env, QObject *parent) : QuickHarness(env, parent)
{
    putService<AppLaunchService>(new FakeLaunchService);
    putService<AuthService>(new FakeAuthService);
    putService(new AppCoreService);
}

QObject *ScreensHarness::launch() const { return findService<AppLaunchService>(); }
QObject *ScreensHarness::auth() const { return findService<AuthService>(); }
QObject *ScreensHarness::core() const { return findService<AppCoreService>(); }

void ScreensHarness::reset(const QVariantMap &config)
{
    static_cast<FakeLaunchService *>(launch())->setReady(false);
    auto *auth = static_cast<FakeAuthService *>(this->auth());
    auth->setLogin(false);
    auth->clearCalls();
    auth->resetAccount();
    // A new core service replaces the old one, so configuration, store and debug mode from an
    // earlier test do not carry over.
    putService(new AppCoreService);
    if (!config.isEmpty())
        applyConfig(config);
    clearToasts();
    clearLogLines();
    clearOpenedUrls();
}

void ScreensHarness::applyConfig(const QVariantMap &config)
{
    findService<AppCoreService>()->applyAppConfig(config);
}

bool ScreensHarness::signInUser(const QVariantList &configs, const QVariantList &popular)
{
    auto *core = findService<AppCoreService>();
    // Each call opens a new store name (screenuser1, screenuser2, ...), so two sign-ins in one run
    // never share data; false when the store does not open in time or has no box.
    if (!runToEnd(core->initStorag(QStringLiteral("screenuser%1").arg(++m_users))) || !core->box())
        return false;
    QJsonArray stored;
    for (const QVariant &c : configs)
        stored.append(QJsonObject::fromVariantMap(c.toMap()));
    // The configurations are in the store before the per-user services are made on it.
    core->box()->write(ChatWindowHistoryService::kStoreKey, stored);
    makePerUserServices(core->box());
    core->setPopularList(popular);
    return true;
}

void ScreensHarness::pickPictures(bool answer)
{
    PictureDialogs &dialogs = pictureDialogs();
    FileDialogs::install(&dialogs);
    dialogs.file.clear();
    if (!answer)
        return;
    dialogs.file = env()->home() + QStringLiteral("/picked.png");
    // The picture is written once per home folder and reused by later calls.
    if (!QFile::exists(dialogs.file)) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(0x4E, 0x67, 0x8E));
        image.save(dialogs.file);
    }
}

int ScreensHarness::pickerOpenings() const { return pictureDialogs().opened; }

QObject *ScreensHarness::makeController(const QVariantMap &config, bool image)
{
    const SingleChatConfigPtr live = SingleChatConfig::fromJson(QJsonObject::fromVariantMap(config));
    if (!live)
        return nullptr;
    QObject *controller = image ? static_cast<QObject *>(new MJSingleChatController(live))
                                : static_cast<QObject *>(new GPTSingleChatController(live));
    // Parented to the harness, the controller lives until the harness is destroyed.
    controller->setParent(this);
    return controller;
}

QObject *ScreensHarness::makeFavorites() { return new FavoriteController(nullptr, this); }

void ScreensHarness::raiseDebugMode() { findService<AppCoreService>()->raiseDebugMode(); }

} // namespace tolven::test
