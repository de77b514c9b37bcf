// Renders the first screens to PNG files for a look: the launch page, the announcement over
// the sign-in screen, the three forms, and the workspace frame in landscape and portrait.
// Run under a display with OpenGL (tools/screenshots.sh uses Xvfb); no backend is needed.
//
//   tolven_screenshots --out DIR [--locale en_US|zh_CN]

#include "screens_harness.h"
#include "test_env.h"

#include <helper/toast.h>
#include <main.h>
#include <modules/i18n/translate.h>
#include <services/app_core_service.h>
#include <services/service_registry.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace tolven;
using namespace Qt::Literals::StringLiterals;

namespace {

QQuickItem *findShown(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findShown(child, name))
            return found;
    return nullptr;
}

QVariantMap announcement(bool chinese)
{
    QVariantMap tips;
    tips.insert(u"show"_s, true);
    tips.insert(u"allowClose"_s, true);
    tips.insert(u"title"_s, chinese ? u"欢迎使用 Tolven 🎉"_s : u"Welcome to Tolven 🎉"_s);
    tips.insert(u"content"_s, chinese ? u"新版本已上线：图片对话支持放大和微调，聊天记录按用户分开保存。如有问题，请在设置中联系我们。🙂"_s
                                      : u"The new version is here: image chats can upscale and vary each picture, and every account keeps its own chat history. Questions? Reach us from the settings panel. 🙂"_s);
    tips.insert(u"buttonText"_s, chinese ? u"了解更多"_s : u"Read more"_s);
    tips.insert(u"buttonUrl"_s, u"https://example.org/news"_s);
    return tips;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOption({u"out"_s, u"Folder for the pictures."_s, u"dir"_s, u"screenshots"_s});
    cli.addOption({u"locale"_s, u"Locale of the texts (default: the system's)."_s, u"name"_s});
    cli.addHelpOption();
    cli.process(app);

    test::TestEnv env(/*virtualClock=*/false);
    const DeploymentSettings s = test::TestEnv::offlineSettings();
    QJsonObject o;
    for (const QString &k : DeploymentSettings::keys())
        o.insert(k, s.value(k));
    const QString config = env.home() + u"/config.json"_s;
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(config));
    f.write(QJsonDocument(o).toJson());
    f.close();
    QString error;
    if (!prepareProcess({u"tolven_screenshots"_s, u"--config"_s, config}, &error))
        qFatal("settings: %s", qPrintable(error));
    const QLocale locale = cli.isSet(u"locale"_s) ? QLocale(cli.value(u"locale"_s)) : QLocale::system();
    i18n::setCurrentLocale(locale);
    const bool chinese = locale.language() == QLocale::Chinese;
    const QString prefix = locale.name();

    auto *launch = new test::FakeLaunchService;
    auto *auth = new test::FakeAuthService;
    putService<AppLaunchService>(launch);
    putService<AuthService>(auth);
    auto *core = putService(new AppCoreService);
    QVariantMap appConfig;
    appConfig.insert(u"requireInvite"_s, true);
    appConfig.insert(u"tips"_s, announcement(chinese));
    core->applyAppConfig(appConfig);

    QQuickView view;
    view.engine()->addImportPath(u"qrc:/"_s);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setTitle(u"Tolven"_s);
    view.setSource(mainWindowUrl());
    if (view.status() != QQuickView::Ready)
        qFatal("the shell did not load");
    view.resize(1280, 800);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        qFatal("the window was not shown");

    const QString out = cli.value(u"out"_s);
    QDir().mkpath(out);
    int failures = 0;
    auto shot = [&](const QString &name, int waitMs = 700) {
        QTest::qWait(waitMs); // let entrance animations and image loading finish
        const QString path = QDir(out).filePath(prefix + u"-"_s + name + u".png"_s);
        if (view.grabWindow().save(path))
            qInfo().noquote() << path;
        else {
            qWarning().noquote() << "could not save" << path;
            ++failures;
        }
    };
    auto page = [&](const QString &name) {
        QQuickItem *item = nullptr;
        if (!QTest::qWaitFor([&] { return (item = findShown(view.contentItem(), name)) != nullptr; }, 5000))
            qFatal("%s is not shown", qPrintable(name));
        return item;
    };

    shot(u"launch-first-frame"_s, 0); // before the background picture has loaded
    shot(u"launch"_s);

    launch->setReady(true);
    QQuickItem *login = page(u"loginPage"_s);
    shot(u"announcement"_s);
    view.resize(460, 760);
    shot(u"announcement-narrow"_s);
    view.resize(1280, 800);

    QVariantMap hidden = core->appConfig();
    QVariantMap tips = core->tipsInfo();
    tips.insert(u"show"_s, false);
    hidden.insert(u"tips"_s, tips);
    core->applyAppConfig(hidden);

    shot(u"invite-step"_s); // empty: the placeholder shows

    login->setProperty("inviteChecked", true);
    login->setProperty("emailController", u"ann.lee@example.org"_s);
    login->setProperty("inviteCodeController", u"TN-2F7Q"_s);
    login->setProperty("passwordController", u"secret-pass"_s);
    login->setProperty("confirmPasswordController", u"secret-pass"_s);
    shot(u"sign-up"_s);

    // Invitations optional: the sign-up form's invite field says so.
    QVariantMap optional = core->appConfig();
    optional.insert(u"requireInvite"_s, false);
    core->applyAppConfig(optional);
    login->setProperty("inviteCodeController", QString());
    shot(u"sign-up-invite-optional"_s);
    view.resize(1000, 520);
    shot(u"sign-up-low-window"_s); // the column scrolls; its top stays in view
    view.resize(400, 500);
    shot(u"sign-up-min-size"_s); // the host's minimum size: the form scrolls, its bar shows
    view.resize(1280, 800);

    QMetaObject::invokeMethod(login, "register");
    shot(u"sign-up-terms-toast"_s);
    Toast::instance().showError(chinese ? u"密码不一致"_s : u"Inconsistent password"_s);
    shot(u"sign-up-error-toast"_s);
    Toast::instance().showSuccess(QString());
    shot(u"sign-up-success-toast"_s);
    Toast::instance().dismiss();
    QTest::qWait(2100); // the toast's own time on screen (the real clock here)

    login->setProperty("showSignIn", true);
    shot(u"sign-in"_s);

    view.resize(820, 1000);
    shot(u"sign-in-portrait"_s);

    auth->setLogin(true);
    page(u"appWindowFreamwork"_s);
    view.resize(1280, 800);
    shot(u"workspace-landscape"_s);
    view.resize(800, 1000);
    shot(u"workspace-portrait"_s);
    view.resize(900, 900);
    shot(u"workspace-square"_s);

    return failures == 0 ? 0 : 1;
}
