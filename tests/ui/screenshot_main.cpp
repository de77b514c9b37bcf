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
#include <services/chat_window_history_service.h>
#include <services/per_user_services.h>
#include <modules/window_freamwork/input_widget_state.h>
#include <modules/window_freamwork/window_freamwork_controller.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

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

QJsonObject chatConfig(const QString &key, const QString &emoji, const QString &title, const QString &describe)
{
    QJsonObject c;
    c.insert(u"uniqueKey"_s, key);
    c.insert(u"emojiIcon"_s, emoji);
    c.insert(u"defaultTitle"_s, title);
    c.insert(u"describe"_s, describe);
    c.insert(u"serviceType"_s, u"chatGPT"_s);
    return c;
}

MessageMap message(const QString &role, const QString &content, const QString &state = {}, const QString &err = {})
{
    MessageMap m;
    m.insert(msgkey::id, newMessageId());
    m.insert(msgkey::role, role);
    m.insert(msgkey::content, content);
    if (!state.isEmpty()) {
        m.insert(msgkey::msgState, state);
        m.insert(msgkey::errMsg, err);
    }
    return m;
}

QByteArray picture(QColor colour, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setBrush(colour.lighter(150));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(w / 4, h / 4, w / 2, h / 2));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The first object of type T held by a shown item under root.
template <class T> T *findObject(QQuickItem *root, const QString &name)
{
    if (!root || !root->isVisible())
        return nullptr;
    for (QObject *o : root->children())
        if (T *t = qobject_cast<T *>(o); t && (name.isEmpty() || t->objectName() == name))
            return t;
    for (QQuickItem *child : root->childItems())
        if (T *t = findObject<T>(child, name))
            return t;
    return nullptr;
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

    // A user with saved chats and popular templates; the first chat has tips and two
    // archived sessions.
    if (!test::runToEnd(core->initStorag(u"shotuser"_s)) || !core->box())
        qFatal("no store");
    QJsonArray configs;
    QJsonObject first = chatConfig(u"PinWriter"_s, u"📝"_s, chinese ? u"写作助手"_s : u"Writing helper"_s,
                                   chinese ? u"润色、续写和改写文章"_s : u"Polishes, continues and rewrites your texts"_s);
    first.insert(u"tips"_s, chinese ? u"把你的草稿发给我，我会帮你润色。可以要求更正式或更轻松的语气。"_s
                                    : u"Send me your draft and I will polish it. Ask for a more formal or a lighter tone."_s);
    QJsonArray helper;
    QJsonObject group;
    group.insert(u"title"_s, u"Tone"_s);
    helper.append(group);
    first.insert(u"helper"_s, helper);
    configs.append(first);
    configs.append(chatConfig(u"c2"_s, u"🧑‍💻"_s, chinese ? u"代码评审"_s : u"Code review"_s, chinese ? u"找出问题"_s : u"Finds bugs"_s));
    configs.append(chatConfig(u"c3"_s, u"🌍"_s, chinese ? u"旅行计划"_s : u"Trip planner"_s, u"x"_s));
    QJsonObject painter = chatConfig(u"c4"_s, u"🎨"_s, chinese ? u"画图"_s : u"Painter"_s, chinese ? u"用文字生成图片"_s : u"Pictures from words"_s);
    painter.insert(u"serviceType"_s, u"midJourney"_s);
    painter.insert(u"genImage"_s, true);
    configs.append(painter);
    core->box()->write(ChatWindowHistoryService::kStoreKey, configs);
    makePerUserServices(core->box());
    QVariantList popular;
    for (const auto &[emoji, title, describe] :
         {std::tuple{u"📜"_s, chinese ? u"诗人"_s : u"Poet"_s, chinese ? u"写一首短诗"_s : u"Writes a short poem"_s},
          std::tuple{u"🍳"_s, chinese ? u"厨师"_s : u"Chef"_s, chinese ? u"今晚吃什么"_s : u"What to cook tonight"_s}}) {
        QVariantMap row;
        row.insert(u"emojiIcon"_s, emoji);
        row.insert(u"defaultTitle"_s, title);
        row.insert(u"describe"_s, describe);
        popular << row;
    }
    core->setPopularList(popular);

    auth->setLogin(true);
    page(u"appWindowFreamwork"_s);
    view.resize(1280, 800);
    auto *windows = findService<WindowFreamworkController>();
    SingleChatWindow *chat = windows->currentWindow();
    if (!chat)
        qFatal("no chat window");
    chat->controller()->histroyMessage()->setSessions(
        {{message(u"user"_s, chinese ? u"帮我把这句话改得更礼貌：明天交报告。"_s : u"Make this more polite: send the report tomorrow."_s),
          message(u"assistant"_s, chinese ? u"能否请您明天提交报告？谢谢！"_s : u"Could you please send the report tomorrow? Thank you!"_s)},
         {message(u"user"_s, chinese ? u"再短一点"_s : u"Shorter, please"_s),
          message(u"assistant"_s, chinese ? u"请明天交报告，谢谢。"_s : u"Report tomorrow, please. Thanks!"_s)}});
    chat->controller()->message()->setMessages(
        {message(u"user"_s, chinese ? u"写一段产品介绍 🚀"_s : u"Write a short product blurb 🚀"_s),
         message(u"assistant"_s, u""_s),
         message(u"user"_s, chinese ? u"还在吗？"_s : u"Still there?"_s, u"error"_s,
                 chinese ? u"网络错误 Connection refused null"_s : u"Network Error. Connection refused null"_s)});
    QQuickItem *root = view.contentItem();
    auto rowAt = [&](const QString &key) { return page(u"historyRow_"_s + key); };
    auto centre = [&](QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); };
    QTest::mouseMove(&view, centre(rowAt(u"c2"_s)));
    shot(u"workspace-landscape"_s); // selected, hovered (bin), tips and archived sessions

    QTest::mouseMove(&view, centre(rowAt(u"PinWriter"_s)) + QPoint(60, 0));
    shot(u"workspace-hover-pin"_s);

    // A five-line input, scrolled; the translation bar while it streams and after a failure.
    auto *input = findObject<InputWidgetState>(root, {});
    QStringList lines;
    for (int i = 1; i <= 8; ++i)
        lines << (chinese ? u"第 %1 行：这是一段比较长的输入。"_s : u"Line %1: a longer input that wraps the field."_s).arg(i);
    chat->userEdited(lines.join(u'\n'));
    input->translate(u"x"_s); // opens the bar (one character: no request)
    input->translateHelper()->message()->setMessages(
        {message(u"user"_s, u"x"_s), message(u"assistant"_s, u"Line 1: a longer input that wraps"_s)});
    shot(u"workspace-input-translating"_s);
    input->translateHelper()->message()->setMessages(
        {message(u"user"_s, u"x"_s, u"error"_s, chinese ? u"网络错误 Connection refused null"_s : u"Network Error. Connection refused null"_s)});
    shot(u"workspace-input-translation-failed"_s);

    // Both panel tabs.
    windows->setShowRightSide(true);
    QQuickItem *panel = page(u"rightSidePage"_s);
    shot(u"workspace-panel-editor"_s);
    panel->setProperty("selectedTab", 1);
    shot(u"workspace-panel-config"_s);
    windows->setShowRightSide(false);

    // An image chat with three picked images.
    ConfigListModel *list = findService<ChatWindowHistoryService>()->configList();
    const int painterRow = list->indexOfKey(u"c4"_s);
    if (painterRow < 0)
        qFatal("no image chat configuration");
    windows->switchChat(list->at(painterRow));
    QTest::qWait(300);
    input = findObject<InputWidgetState>(view.contentItem(), {});
    input->addImage(picture(QColor(0x4E, 0x67, 0x8E), 400, 300));
    input->addImage(picture(QColor(0x7B, 0x67, 0x82), 300, 400));
    input->addImage(picture(QColor(0x21, 0x94, 0xFF), 300, 300));
    windows->currentWindow()->userEdited(chinese ? u"一只在月光下读书的猫"_s : u"A cat reading under the moon"_s);
    shot(u"workspace-image-chat"_s);

    view.resize(800, 1000);
    shot(u"workspace-portrait"_s);
    view.resize(900, 900);
    shot(u"workspace-square"_s);

    return failures == 0 ? 0 : 1;
}
