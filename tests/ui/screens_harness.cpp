#include "screens_harness.h"

#include "test_env.h"

#include <helper/file_dialogs.h>
#include <helper/toast.h>
#include <services/chat_window_history_service.h>
#include <services/per_user_services.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <services/app_core_service.h>
#include <services/service_registry.h>

namespace tolven::test {

namespace {
QStringList g_lines;
QtMessageHandler g_next = nullptr;

// Installed once the test run has begun, so it sits in front of QtTest's own handler.
void collect(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    g_lines << QStringLiteral("%1: %2").arg(QString::fromLatin1(ctx.category ? ctx.category : "default"), msg);
    if (g_next)
        g_next(type, ctx, msg);
}
// Answers the picture picker with one small picture, or with nothing.
class PictureDialogs : public FileDialogs
{
public:
    QString file;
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
    static PictureDialogs dialogs;
    return dialogs;
}

} // namespace

ScreensHarness::ScreensHarness(TestEnv *env, QObject *parent) : QObject(parent), m_env(env)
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
    putService(new AppCoreService);
    if (!config.isEmpty())
        applyConfig(config);
    Toast::instance().dismiss();
    Toast::instance().clearHistory();
    static const bool installed = [] {
        g_next = qInstallMessageHandler(collect);
        return true;
    }();
    Q_UNUSED(installed);
    g_lines.clear();
    m_openedBase = m_env->openedUrls().size();
}

void ScreensHarness::applyConfig(const QVariantMap &config) { findService<AppCoreService>()->applyAppConfig(config); }

QVariantList ScreensHarness::toasts() const
{
    QVariantList out;
    for (const Toast::Entry &e : Toast::instance().history()) {
        QVariantMap m;
        m.insert(QStringLiteral("kind"), e.kind);
        m.insert(QStringLiteral("text"), e.text);
        out << m;
    }
    return out;
}

QStringList ScreensHarness::openedUrls() const
{
    QStringList out;
    const QList<QUrl> all = m_env->openedUrls();
    for (qsizetype i = m_openedBase; i < all.size(); ++i)
        out << all.at(i).toString();
    return out;
}

QStringList ScreensHarness::logLines() const { return g_lines; }

bool ScreensHarness::signInUser(const QVariantList &configs, const QVariantList &popular)
{
    auto *core = findService<AppCoreService>();
    if (!runToEnd(core->initStorag(QStringLiteral("screenuser%1").arg(++m_users))) || !core->box())
        return false;
    QJsonArray stored;
    for (const QVariant &c : configs)
        stored.append(QJsonObject::fromVariantMap(c.toMap()));
    core->box()->write(ChatWindowHistoryService::kStoreKey, stored);
    makePerUserServices(core->box());
    core->setPopularList(popular);
    return true;
}

void ScreensHarness::advance(int ms)
{
    if (m_env->clock())
        m_env->clock()->advance(ms);
}

QVariantList ScreensHarness::pendingDelays() const
{
    QVariantList out;
    if (m_env->clock())
        for (qint64 d : m_env->clock()->pendingDelays())
            out << d;
    return out;
}

void ScreensHarness::pickPictures(bool answer)
{
    PictureDialogs &dialogs = pictureDialogs();
    FileDialogs::install(&dialogs);
    dialogs.file.clear();
    if (!answer)
        return;
    dialogs.file = m_env->home() + QStringLiteral("/picked.png");
    if (!QFile::exists(dialogs.file)) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(0x4E, 0x67, 0x8E));
        image.save(dialogs.file);
    }
}

int ScreensHarness::pickerOpenings() const { return pictureDialogs().opened; }

} // namespace tolven::test
