// Renders the screens to PNG files for a look: the launch page, the announcement over the
// sign-in screen, the three forms, the workspace frame in landscape and portrait, the message
// view (Markdown, code, pictures, translation, failures, action bars, image replies), the side
// panel's tabs with the emoji panel, Discover, and the settings panel with its plan page and
// deletion dialog. Run under a display with OpenGL (tools/screenshots.sh uses Xvfb); pictures
// come from a loopback server, no backend is needed.
//
//   tolven_screenshots --out DIR [--locale en_US|zh_CN]

#include "screens_harness.h"
#include "screenshot_run.h"

#include <app_core_service.h>
#include <chat_window_history_service.h>
#include <edit_config_page_state.h>
#include <input_widget_state.h>
#include <main.h>
#include <mj_reply.h>
#include <per_user_services.h>
#include <service_registry.h>
#include <toast.h>
#include <window_freamwork_controller.h>

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <tuple>

using namespace tolven;
using namespace Qt::Literals::StringLiterals;

namespace {

// Announcement settings as the core service reads them under "tips": shown, closable, with a
// button; the texts follow the locale.
QVariantMap announcement(bool chinese)
{
    QVariantMap tips;
    tips.insert(u"show"_s, true);
    tips.insert(u"allowClose"_s, true);
    tips.insert(u"title"_s, chinese ? u"欢迎使用 Tolven 🎉"_s : u"Welcome to Tolven 🎉"_s);
    tips.insert(
        u"content"_s,
        chinese
            ? u"新版本已上线：图片对话支持放大和微调，聊天记录按用户分开保存。如有问题，请在设置中联系我们。🙂"_s
            : u"The new version is here: image chats can upscale and vary each picture, and every account keeps its own chat history. Questions? Reach us from the settings panel. 🙂"_s);
    tips.insert(u"buttonText"_s, chinese ? u"了解更多"_s : u"Read more"_s);
    tips.insert(u"buttonUrl"_s, u"https://example.org/news"_s);
    return tips;
}

// A minimal saved text-chat configuration; callers add tips or helper rows, or switch serviceType
// for the image chat.
QJsonObject chatConfig(const QString &key, const QString &emoji, const QString &title,
                       const QString &describe)
{
    QJsonObject c;
    c.insert(u"uniqueKey"_s, key);
    c.insert(u"emojiIcon"_s, emoji);
    c.insert(u"defaultTitle"_s, title);
    c.insert(u"describe"_s, describe);
    c.insert(u"serviceType"_s, u"chatGPT"_s);
    return c;
}

// Each message gets a fresh id; state and error are set only when a state name is given, so plain
// messages keep their default state.
Message message(const QString &role, const QString &content, const QString &state = {},
                const QString &err = {})
{
    Message m;
    m.setId(newMessageId());
    m.setRole(role);
    m.setContent(content);
    if (!state.isEmpty()) {
        m.setMsgState(messageStateFromName(state));
        m.setErrMsg(err);
    }
    return m;
}

// The first object of type T held by a shown item under root.
template <class T>
T *findObject(QQuickItem *root)
{
    // A hidden item ends the search below it, so an object on a page not on screen is not found.
    if (!root || !root->isVisible())
        return nullptr;
    // Plain QObject children of an item are checked before its child items, so the search goes
    // depth first.
    for (QObject *o : root->children())
        if (T *t = qobject_cast<T *>(o))
            return t;
    for (QQuickItem *child : root->childItems())
        if (T *t = findObject<T>(child))
            return t;
    return nullptr;
}

// Every shown item under root whose QML type is typeName.
void collectOfType(QQuickItem *root, const char *typeName, QList<QQuickItem *> &out)
{
    if (!root || !root->isVisible())
        return;
    // A prefix match, since QML-defined types get generated class names that start with the type
    // name and add a suffix.
    if (QByteArray(root->metaObject()->className()).startsWith(typeName))
        out << root;
    for (QQuickItem *child : root->childItems())
        collectOfType(child, typeName, out);
}

// An assistant's Markdown answer with the blocks the view draws.
QString markdownAnswer(bool chinese)
{
    // A flag and a joined family: emoji sequences drawn as one picture each.
    const QString emoji = u"\U0001F1EF\U0001F1F5 \U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
    // Both versions carry a heading, emoji, a list, a table, inline code and a fenced C++ block,
    // so one shot covers each Markdown block.
    if (chinese)
        return u"## 旅行清单 🧳\n\n出发前检查这些 "_s + emoji +
               u"：\n\n- 护照和签证 🛂\n- 充电器与转换插头\n- 常用药品\n\n"
               "| 项目 | 标签 | 状态 |\n|---|---|---|\n| 机票 | #交通 | 已订 ✅ |\n| 酒店 | #住宿 | 待定 |\n\n"
               "用 `npm run build` 打包，然后运行：\n\n```cpp\n// 读取配置\nint main() {\n    auto cfg = load(\"trip.json\");\n    return cfg.ok() ? 0 : 1;\n}\n```\n"_s;
    return u"## Packing list 🧳\n\nCheck these before you leave "_s + emoji +
           u":\n\n- Passport and visa 🛂\n- Charger and a plug adapter\n- Everyday medicine\n\n"
           "| Item | Tag | State |\n|---|---|---|\n| Flight | #travel | booked ✅ |\n| Hotel | #stay | open "
           "|\n\n"
           "Build it with `npm run build`, then run:\n\n```cpp\n// read the settings\nint main() {\n    auto cfg = load(\"trip.json\");\n    return cfg.ok() ? 0 : 1;\n}\n```\n"_s;
}

// process is the job's percentage (60 for a job under way, 100 for a finished one) and also makes
// the object id, e.g. job60.
QString jobReply(const QString &prompt, int process, const QString &configKey, const QString &picture,
                 int count)
{
    mj::JobFields job;
    job.prompt = prompt;
    job.process = process;
    job.configKey = configKey;
    job.objectId = u"job%1"_s.arg(process);
    job.imgCount = count;
    job.width = 512;
    job.height = 384;
    job.image = picture;
    return mj::buildReply(job);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // With the virtual clock off, timers run on real time, so each wait below lets animations and
    // toasts move on their own.
    test::ScreenshotRun run(app, u"tolven_screenshots"_s, /*virtualClock=*/false);
    const bool chinese = run.chinese();
    // Called with an English and a Chinese text, in that order, like run.pick.
    auto pick = [&](const QString &en, const QString &zh) { return run.pick(en, zh); };

    auto *launch = new test::FakeLaunchService;
    auto *auth = new test::FakeAuthService;
    // Registered under the base types before the main window loads, so they are in place when it
    // first looks the services up.
    putService<AppLaunchService>(launch);
    putService<AuthService>(auth);
    auto *core = putService(new AppCoreService);
    QVariantMap appConfig;
    // requireInvite starts on; it is switched off later for the optional-invite shot.
    appConfig.insert(u"requireInvite"_s, true);
    appConfig.insert(u"tips"_s, announcement(chinese));
    // What the settings panel and its plan page show later on.
    QVariantList features;
    // Each tuple holds the icon, the English and Chinese titles and the English and Chinese
    // descriptions, split apart by structured bindings.
    for (const auto &[emoji, en, zh, enText, zhText] :
         {std::tuple{u"🚀"_s, u"Faster answers"_s, u"更快的回答"_s,
                     u"Your requests go first, even at busy hours."_s, u"高峰时段也优先处理你的请求。"_s},
          std::tuple{u"🎨"_s, u"More pictures"_s, u"更多图片"_s, u"Four times the picture jobs each day."_s,
                     u"每天的图片任务增加到四倍。"_s},
          std::tuple{u"🧠"_s, u"Longer memory"_s, u"更长的记忆"_s,
                     u"Chats remember up to 40 earlier messages."_s, u"对话最多记住之前的 40 条消息。"_s}})
        features << QVariantMap{{u"emojiIcon"_s, emoji},
                                {u"title"_s, run.pick(en, zh)},
                                {u"description"_s, run.pick(enText, zhText)}};
    appConfig.insert(
        u"proInfo"_s,
        QVariantMap{{u"getProTitle"_s, run.pick(u"Get Tolven Pro"_s, u"升级 Tolven Pro"_s)},
                    {u"proTitle"_s, u"Tolven Pro"_s},
                    {u"title"_s, u"PRO"_s},
                    {u"infoList"_s, features},
                    {u"service"_s, QVariantMap{{u"title"_s, run.pick(u"Contact us"_s, u"联系我们"_s)},
                                               {u"description"_s, run.pick(u"Plans for teams and schools"_s,
                                                                           u"团队和学校方案"_s)},
                                               {u"serviceCode"_s, u"https://example.org/pro"_s}}}});
    appConfig.insert(u"copywriting"_s,
                     QVariantMap{{u"coinBalanceDescription"_s, run.pick(u"Coins pay for chats and pictures"_s,
                                                                        u"金币用于对话和生成图片"_s)},
                                 {u"inviteCodeDescription"_s,
                                  run.pick(u"Each friend who signs up with your code gives you 50 coins"_s,
                                           u"每位用你的邀请码注册的朋友为你带来 50 金币"_s)},
                                 {u"feedbackEmail"_s, u"help@example.org"_s}});
    // The whole configuration goes in before the window is shown, so the first frames already
    // carry the announcement and the invite requirement.
    core->applyAppConfig(appConfig);

    run.show(mainWindowUrl(), {1280, 800});
    QQuickView &view = run.view();
    auto shot = [&](const QString &name, int waitMs = 700) { run.shot(name, waitMs); };
    auto page = [&](const QString &name) { return run.shown(name); };

    shot(u"launch-first-frame"_s, 0); // before the background picture has loaded
    // The default 700 ms wait, so this pair shows the page before and after its loading.
    shot(u"launch"_s);

    // Marking the launch service ready takes the window on to the sign-in page, which page() then
    // looks up by name.
    launch->setReady(true);
    QQuickItem *login = page(u"loginPage"_s);
    shot(u"announcement"_s);
    // The announcement is shot at a narrow size as well, then the window goes back to the wide
    // default.
    view.resize(460, 760);
    shot(u"announcement-narrow"_s);
    view.resize(1280, 800);

    // The announcement is hidden by re-applying a copy of the whole configuration with tips.show
    // turned off, everything else kept.
    QVariantMap hidden = core->appConfig();
    QVariantMap tips = core->tipsInfo();
    tips.insert(u"show"_s, false);
    hidden.insert(u"tips"_s, tips);
    core->applyAppConfig(hidden);

    shot(u"invite-step"_s); // empty: the placeholder shows

    // The form is filled through the page's properties rather than by key presses.
    login->setProperty("inviteChecked", true);
    login->setProperty("emailController", u"ann.lee@example.org"_s);
    login->setProperty("inviteCodeController", u"TN-2F7Q"_s);
    login->setProperty("passwordController", u"secret-pass"_s);
    login->setProperty("confirmPasswordController", u"secret-pass"_s);
    shot(u"sign-up"_s);

    // Invitations optional: the sign-up form's invite field says so.
    QVariantMap optional = core->appConfig();
    // The same copy-and-reapply step turns the invite requirement off; the invite field is emptied
    // so only its own hint shows.
    optional.insert(u"requireInvite"_s, false);
    core->applyAppConfig(optional);
    login->setProperty("inviteCodeController", QString());
    shot(u"sign-up-invite-optional"_s);
    view.resize(1000, 520);
    shot(u"sign-up-low-window"_s); // the column scrolls; its top stays in view
    view.resize(400, 500);
    shot(u"sign-up-min-size"_s); // the host's minimum size: the form scrolls, its bar shows
    view.resize(1280, 800);

    // Calls the page's register function directly; the next shot records the toast it raises.
    QMetaObject::invokeMethod(login, "register");
    shot(u"sign-up-terms-toast"_s);
    Toast::instance().showError(chinese ? u"密码不一致"_s : u"Inconsistent password"_s);
    shot(u"sign-up-error-toast"_s);
    // A success toast with an empty text, shot for how that case looks.
    Toast::instance().showSuccess(QString());
    shot(u"sign-up-success-toast"_s);
    Toast::instance().dismiss();
    QTest::qWait(2100); // the toast's own time on screen (the real clock here)

    // showSignIn switches the same page from the sign-up form to the sign-in form.
    login->setProperty("showSignIn", true);
    shot(u"sign-in"_s);

    view.resize(820, 1000);
    shot(u"sign-in-portrait"_s);

    // A user with saved chats and popular templates; the first chat has tips and two
    // archived sessions.
    if (!test::runToEnd(core->initStorag(u"shotuser"_s)) || !core->box())
        qFatal("no store");
    // Four configurations are saved: PinWriter with tips and helper chips, two plain text chats,
    // and the image chat c4 used later.
    QJsonArray configs;
    QJsonObject first =
        chatConfig(u"PinWriter"_s, u"📝"_s, chinese ? u"写作助手"_s : u"Writing helper"_s,
                   chinese ? u"润色、续写和改写文章"_s : u"Polishes, continues and rewrites your texts"_s);
    first.insert(
        u"tips"_s,
        chinese ? u"把你的草稿发给我，我会帮你润色。可以要求更正式或更轻松的语气。"_s
                : u"Send me your draft and I will polish it. Ask for a more formal or a lighter tone."_s);
    // The "Editor" tab: a row of text chips and a row of picture chips with two-line labels.
    auto chip = [](const QString &name, const QString &keyword, const QString &icon) {
        // Each chip has a label, the text it inserts and an icon that is an emoji or a picture
        // URL; here label and text are the same string.
        return QJsonObject{{u"keywordName"_s, name}, {u"keyword"_s, keyword}, {u"icon"_s, icon}};
    };
    QJsonArray toneChips;
    // One tone chip has an empty icon string, so a chip without an icon is drawn too.
    for (const auto &[icon, en, zh] :
         {std::tuple{u"🎩"_s, u"Formal"_s, u"正式"_s}, std::tuple{u"😊"_s, u"Friendly"_s, u"友好"_s},
          std::tuple{u"✂️"_s, u"Shorter"_s, u"更短"_s},
          std::tuple{u""_s, u"Fix the grammar"_s, u"修正语法"_s},
          std::tuple{u"🫶"_s, u"Warmer"_s, u"更温暖"_s},
          std::tuple{u"✨"_s, u"Explain like a teacher"_s, u"像老师一样解释"_s}})
        toneChips.append(chip(pick(en, zh), pick(en, zh), icon));
    QJsonArray styleChips;
    // The picture chips get 140x140 pictures in distinct tints from the run's loopback server.
    for (const auto &[colour, en, zh] :
         {std::tuple{QColor(0x4E, 0x67, 0x8E), u"Watercolour landscape"_s, u"水彩风景画"_s},
          std::tuple{QColor(0xB0, 0x6A, 0x3B), u"Oil painting"_s, u"油画"_s},
          std::tuple{QColor(0x3C, 0x8D, 0x5A), u"Studio Ghibli forest at dawn"_s, u"清晨的宫崎骏森林"_s},
          std::tuple{QColor(0x8E, 0x4E, 0x7B), u"Pixel art"_s, u"像素风"_s}})
        styleChips.append(chip(pick(en, zh), pick(en, zh), run.pictureUrl(140, 140, colour)));
    QJsonArray helper;
    helper.append(QJsonObject{{u"type"_s, u"phrase"_s}, {u"title"_s, u"Tone"_s}, {u"keywords"_s, toneChips}});
    helper.append(
        QJsonObject{{u"type"_s, u"phrase"_s}, {u"title"_s, u"Style"_s}, {u"keywords"_s, styleChips}});
    first.insert(u"helper"_s, helper);
    configs.append(first);
    configs.append(chatConfig(u"c2"_s, u"👩‍💻"_s, chinese ? u"代码评审"_s : u"Code review"_s,
                              chinese ? u"找出问题"_s : u"Finds bugs"_s));
    configs.append(chatConfig(u"c3"_s, u"🌍"_s, chinese ? u"旅行计划"_s : u"Trip planner"_s, u"x"_s));
    QJsonObject painter = chatConfig(u"c4"_s, u"👨‍🎨"_s, chinese ? u"画图"_s : u"Painter"_s,
                                     chinese ? u"用文字生成图片"_s : u"Pictures from words"_s);
    // Overriding serviceType and setting genImage makes c4 the image chat, later found by its key.
    painter.insert(u"serviceType"_s, u"midJourney"_s);
    painter.insert(u"genImage"_s, true);
    configs.append(painter);
    // Written under the history service's key before makePerUserServices, so the services start
    // out with these chats.
    core->box()->write(ChatWindowHistoryService::kStoreKey, configs);
    makePerUserServices(core->box());
    QVariantList popular;
    // The two Popular rows need only an emoji, a title and a description.
    for (const auto &[emoji, title, describe] :
         {std::tuple{u"📜"_s, chinese ? u"诗人"_s : u"Poet"_s,
                     chinese ? u"写一首短诗"_s : u"Writes a short poem"_s},
          std::tuple{u"🍳"_s, chinese ? u"厨师"_s : u"Chef"_s,
                     chinese ? u"今晚吃什么"_s : u"What to cook tonight"_s}}) {
        QVariantMap row;
        row.insert(u"emojiIcon"_s, emoji);
        row.insert(u"defaultTitle"_s, title);
        row.insert(u"describe"_s, describe);
        popular << row;
    }
    core->setPopularList(popular);

    // Setting login is what takes the window past the sign-in page; the workspace frame is looked
    // up right after.
    auth->setLogin(true);
    page(u"appWindowFreamwork"_s);
    view.resize(1280, 800);
    auto *windows = findService<WindowFreamworkController>();
    // Without a current chat window the later steps cannot run, so the program stops.
    SingleChatWindow *chat = windows->currentWindow();
    if (!chat)
        qFatal("no chat window");
    // Two archived sessions of two messages each for the history list.
    chat->controller()->histroyMessage()->setSessions(
        {{message(u"user"_s, chinese ? u"帮我把这句话改得更礼貌：明天交报告。"_s
                                     : u"Make this more polite: send the report tomorrow."_s),
          message(u"assistant"_s, chinese ? u"能否请您明天提交报告？谢谢！"_s
                                          : u"Could you please send the report tomorrow? Thank you!"_s)},
         {message(u"user"_s, chinese ? u"再短一点"_s : u"Shorter, please"_s),
          message(u"assistant"_s,
                  chinese ? u"请明天交报告，谢谢。"_s : u"Report tomorrow, please. Thanks!"_s)}});
    // An empty assistant reply and a user message in the error state with its error text.
    chat->controller()->message()->setMessages(
        {message(u"user"_s, chinese ? u"写一段产品介绍 🚀"_s : u"Write a short product blurb 🚀"_s),
         message(u"assistant"_s, u""_s),
         message(u"user"_s, chinese ? u"还在吗？"_s : u"Still there?"_s, u"error"_s,
                 chinese ? u"网络错误 Connection refused null"_s
                         : u"Network Error. Connection refused null"_s)});
    QQuickItem *root = view.contentItem();
    // History rows are found by the object name historyRow_ followed by the configuration key.
    auto rowAt = [&](const QString &key) { return page(u"historyRow_"_s + key); };
    // Scene coordinates of the item's centre, which QTest mouse calls on the view expect.
    auto centre = [&](QQuickItem *item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    };
    QTest::mouseMove(&view, centre(rowAt(u"c2"_s)));
    shot(u"workspace-landscape"_s); // selected, hovered (bin), tips and archived sessions

    QTest::mouseMove(&view, centre(rowAt(u"PinWriter"_s)) + QPoint(60, 0));
    shot(u"workspace-hover-pin"_s);

    // A five-line input, scrolled; the translation bar while it streams and after a failure.
    auto *input = findObject<InputWidgetState>(root);
    // Eight lines are entered so the field reaches its height limit and scrolls.
    QStringList lines;
    for (int i = 1; i <= 8; ++i)
        lines << (chinese ? u"第 %1 行：这是一段比较长的输入。"_s
                          : u"Line %1: a longer input that wraps the field."_s)
                     .arg(i);
    chat->userEdited(lines.join(u'\n'));
    input->translate(u"x"_s); // opens the bar (one character: no request)
    // The helper's messages are set by hand to stand for a reply still streaming, with no request
    // made.
    input->translateHelper()->message()->setMessages(
        {message(u"user"_s, u"x"_s), message(u"assistant"_s, u"Line 1: a longer input that wraps"_s)});
    shot(u"workspace-input-translating"_s);
    // Replacing them with one user message in the error state gives the failed-translation look.
    input->translateHelper()->message()->setMessages({message(
        u"user"_s, u"x"_s, u"error"_s,
        chinese ? u"网络错误 Connection refused null"_s : u"Network Error. Connection refused null"_s)});
    shot(u"workspace-input-translation-failed"_s);

    // Both panel tabs.
    windows->setShowRightSide(true);
    QQuickItem *panel = page(u"rightSidePage"_s);
    shot(u"workspace-panel-editor"_s);
    // Tab 1 is the panel's second tab, the configuration editor.
    panel->setProperty("selectedTab", 1);
    shot(u"workspace-panel-config"_s);
    windows->setShowRightSide(false);

    // An image chat with three picked images.
    ConfigListModel *list = findService<ChatWindowHistoryService>()->configList();
    // The image chat's row is looked up by key once and reused for every later switch back to it;
    // a missing key stops the program.
    const int painterRow = list->indexOfKey(u"c4"_s);
    if (painterRow < 0)
        qFatal("no image chat configuration");
    windows->switchChat(list->at(painterRow));
    // A short real-time wait lets the new chat's window be built; the input state is then looked
    // up again, as the one found earlier belongs to the previous chat.
    QTest::qWait(300);
    input = findObject<InputWidgetState>(view.contentItem());
    // Three pictures of different shapes: landscape, portrait and square.
    input->addImage(test::ScreenshotRun::picture(400, 300, QColor(0x4E, 0x67, 0x8E)));
    input->addImage(test::ScreenshotRun::picture(300, 400, QColor(0x7B, 0x67, 0x82)));
    input->addImage(test::ScreenshotRun::picture(300, 300, QColor(0x21, 0x94, 0xFF)));
    windows->currentWindow()->userEdited(chinese ? u"一只在月光下读书的猫"_s
                                                 : u"A cat reading under the moon"_s);
    shot(u"workspace-image-chat"_s);

    // The same image chat is shot again at a portrait and a square size with the same content.
    view.resize(800, 1000);
    shot(u"workspace-portrait"_s);
    view.resize(900, 900);
    shot(u"workspace-square"_s);

    // The message view in a text chat: five picture addresses with a translation under way,
    // Markdown with a table and code, a failed message.
    view.resize(1280, 900);
    windows->switchChat(list->at(list->indexOfKey(u"c2"_s)));
    QTest::qWait(300);
    // review holds the c2 window for the message-view and nesting shots.
    SingleChatWindow *review = windows->currentWindow();
    QStringList urls;
    const QColor tints[] = {QColor(0x4E, 0x67, 0x8E), QColor(0xB0, 0x6A, 0x3B), QColor(0x3C, 0x8D, 0x5A),
                            QColor(0x8E, 0x4E, 0x7B), QColor(0x21, 0x94, 0xFF)};
    // Widths run 320, 380, 440, 500, 560 at a height of 240, each with its own tint.
    for (int i = 0; i < 5; ++i)
        urls << run.pictureUrl(320 + 60 * i, 240, tints[i]);
    Message asked =
        message(u"user"_s, urls.join(u' ') + pick(u" What do these five pictures have in common?"_s,
                                                  u" 这五张图有什么共同点？"_s));
    // The picture URLs are also set on the message, space-separated with a trailing space, while
    // the content keeps them before the question.
    asked.setImgUrls(urls.join(u' ') + u' ');
    // The translation is in the other language and cut short, with translating on, to show one in
    // progress.
    asked.setTranslateContent(pick(u"这五张图有什么"_s, u"What do these five"_s));
    asked.setTranslating(true);
    Message translated = message(u"user"_s, pick(u"Plan a three-day trip to Kyoto 🗾 with a packing list"_s,
                                                 u"帮我计划三天的京都之旅 🗾，附上行李清单"_s));
    translated.setTranslateContent(pick(u"帮我计划三天的京都之旅，附上行李清单"_s,
                                        u"Plan a three-day trip to Kyoto with a packing list"_s));
    // Kept as a variable so its id can open its action bar below.
    const Message answer = message(u"assistant"_s, markdownAnswer(chinese));
    review->controller()->message()->setMessages(
        {asked,
         message(
             u"assistant"_s,
             pick(
                 u"All five show a **disc** over a soft gradient; only the tint and the width change. 🫠"_s,
                 u"五张图都是渐变背景上的一个**圆**，只有色调和宽度不同。🫠"_s)),
         translated, answer,
         message(u"user"_s, pick(u"And the weather?"_s, u"天气怎么样？"_s), u"error"_s,
                 pick(u"Network Error. Connection refused null"_s, u"网络错误 Connection refused null"_s))});
    // Found before the wait and used later to choose which message's action bar is open.
    QQuickItem *chatView = page(u"singleChatWindowView"_s);
    QTest::qWait(800); // the list follows the new rows to the end first
    // The list's positioning functions are called by name through invokeMethod.
    QMetaObject::invokeMethod(page(u"messageList"_s), "positionViewAtBeginning");
    shot(u"message-view-top"_s, 500);
    QMetaObject::invokeMethod(page(u"messageList"_s), "positionViewAtEnd");
    shot(u"message-view-markdown"_s, 1000);

    // The same answer with the dark code style, and its action bar open.
    QList<QQuickItem *> views;
    // Every shown message widget gets darkTheme, and the same list turns it off again afterwards.
    collectOfType(view.contentItem(), "OneMessageWidget", views);
    for (QQuickItem *v : views)
        v->setProperty("darkTheme", true);
    // openBarId picks the one message whose action bar is open; an empty string closes it.
    chatView->setProperty("openBarId", answer.id());
    shot(u"message-view-dark-code-bar"_s);
    for (QQuickItem *v : views)
        v->setProperty("darkTheme", false);
    chatView->setProperty("openBarId", translated.id());
    QMetaObject::invokeMethod(page(u"messageList"_s), "positionViewAtEnd");
    shot(u"message-view-user-bar"_s);
    chatView->setProperty("openBarId", QString());

    // Nesting: code, paragraphs and a table under list items, and code, a rule and a deeper
    // quote inside a quote, each at its place, the quotes with a bar per level.
    review->controller()->message()->setMessages(
        {message(u"user"_s, pick(u"How do I install it?"_s, u"怎么安装？"_s)),
         message(u"assistant"_s,
                 pick(u"1. Install the package:\n\n   ```sh\n   npm install tolven\n   ```\n\n"
                      u"   Then check the version.\n\n"
                      u"   - On a server, pick a port:\n\n     | port | use |\n     |---|---|\n"
                      u"     | 8080 | web |\n     | 9090 | admin |\n\n"
                      u"2. Start it.\n\n"
                      u"> **[Note]:** the first start is slow.\n>\n> ```\n> \n> tolven --init\n> \n> ```\n>\n"
                      u"> ---\n>\n> > Run it once as the user who owns the data.\n"_s,
                      u"1. 安装软件包：\n\n   ```sh\n   npm install tolven\n   ```\n\n"
                      u"   然后检查版本。\n\n"
                      u"   - 在服务器上，选一个端口：\n\n     | 端口 | 用途 |\n     |---|---|\n"
                      u"     | 8080 | 网页 |\n     | 9090 | 管理 |\n\n"
                      u"2. 启动它。\n\n"
                      u"> **[注意]：** 第一次启动较慢。\n>\n> ```\n> \n> tolven --init\n> \n> ```\n>\n"
                      u"> ---\n>\n> > 请用拥有数据的用户运行一次。\n"_s))});
    // The nested Markdown is laid out during a short wait before the list is scrolled to its top.
    QTest::qWait(300);
    QMetaObject::invokeMethod(page(u"messageList"_s), "positionViewAtBeginning");
    shot(u"message-view-nesting"_s, 800);

    // Image replies at 60 % and finished, then a button's wait and the picture's preview over
    // the chat.
    windows->switchChat(list->at(painterRow));
    QTest::qWait(300);
    // The input text from the earlier image-chat shot is cleared so it does not show under the
    // replies.
    windows->currentWindow()->userEdited(QString());
    const QString prompt =
        pick(u"a lighthouse on a cliff at dusk, warm light --ar 4:3"_s, u"黄昏悬崖上的灯塔，暖光 --ar 4:3"_s);
    // Two prompts with replies: a job at 60 with a 512x384 picture and a finished one at 100 with
    // 1024x768, four images each.
    windows->currentWindow()->controller()->message()->setMessages(
        {message(u"user"_s, prompt),
         message(u"assistant"_s,
                 jobReply(prompt, 60, u"c4"_s, run.pictureUrl(512, 384, QColor(0x55, 0x5F, 0x7A)), 4)),
         message(u"user"_s, prompt),
         message(u"assistant"_s,
                 jobReply(prompt, 100, u"c4"_s, run.pictureUrl(1024, 768, QColor(0xC0, 0x7A, 0x3A)), 4))});
    QMetaObject::invokeMethod(page(u"messageList"_s), "positionViewAtEnd");
    shot(u"image-replies"_s, 1200);
    // Taps the upSample2 button; the shot follows after only 300 ms to catch its wait state.
    run.tap(page(u"upSample2"_s));
    shot(u"image-reply-button-spinning"_s, 300);
    run.tap(test::findShownItems(view.contentItem(), u"mjGrid"_s).constLast()); // the finished one
    shot(u"image-preview-over-chat"_s, 800);
    // Escape closes the preview before the side-panel steps.
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::qWait(400);

    // The side panel: the "Editor" tab's chips, then the configuration editor of a text and
    // an image chat with the bar and the emoji panel up.
    view.resize(1280, 800);
    windows->switchChat(list->at(list->indexOfKey(u"PinWriter"_s)));
    QTest::qWait(300);
    windows->setShowRightSide(true);
    panel = page(u"rightSidePage"_s);
    panel->setProperty("selectedTab", 0);
    shot(u"panel-editor-chips"_s, 1000);
    // The picker marks the chat's own emoji (both are in the catalogue); a pick would move
    // the mark only at the editor's next build.
    auto emojiPanelUp = [&](const QString &name) {
        panel = page(u"rightSidePage"_s); // a chat switch builds the panel anew
        panel->setProperty("selectedTab",
                           panel->property("tabKeys").toList().size() - 1); // "Config" comes last
        QQuickItem *editor = page(u"editConfigPage"_s);
        auto *state = findObject<EditConfigPageState>(editor);
        if (!state)
            qFatal("no editor state");
        // Appending a suffix to the title leaves an unsaved edit, which cancel() below drops
        // before the next chat.
        state->edit(u"defaultTitle"_s,
                    state->fieldText(u"defaultTitle"_s) + pick(u" (new)"_s, u"（新）"_s)); // the bar shows
        state->showEmojiPanel();
        QQuickItem *grid = page(u"emojiGrid"_s);
        // The grid's model is read as an item model; if it is not one, or has no "selected" role,
        // no row is scrolled to and the grid stays as it opened.
        auto *tiles = qobject_cast<QAbstractItemModel *>(grid->property("model").value<QObject *>());
        const int selectedRole = tiles ? tiles->roleNames().key("selected", -1) : -1;
        // Each row marked selected is centred in turn, so the view ends on the last selected tile.
        for (int row = 0; tiles && row < tiles->rowCount(); ++row)
            if (tiles->data(tiles->index(row, 0), selectedRole).toBool())
                QMetaObject::invokeMethod(grid, "positionViewAtIndex", Q_ARG(int, row),
                                          Q_ARG(int, 1 /* Center */));
        shot(name + u"-emoji"_s, 800);
        // Rows 211 and 307 are fixed places in the catalogue, brought to the grid's top for the
        // next two shots.
        QMetaObject::invokeMethod(grid, "positionViewAtIndex", Q_ARG(int, 211),
                                  Q_ARG(int, 0 /* Beginning */));
        shot(name + u"-emoji-professions"_s, 300);
        QMetaObject::invokeMethod(grid, "positionViewAtIndex", Q_ARG(int, 307), Q_ARG(int, 0));
        shot(name + u"-emoji-families"_s, 300);
        // The emoji panel is hidden and the edit cancelled, so the next chat's editor starts
        // clean.
        state->hideEmojiPanel(true);
        state->cancel();
    };
    windows->switchChat(list->at(list->indexOfKey(u"c2"_s)));
    QTest::qWait(300);
    emojiPanelUp(u"text-chat-editor"_s);
    windows->switchChat(list->at(painterRow));
    QTest::qWait(300);
    emojiPanelUp(u"image-chat-editor"_s);
    windows->setShowRightSide(false);

    // Discover: sections by group, cards filling their lines, at two widths.
    QVariantList discover;
    // Nine rows in three groups, in an order that mixes the groups.
    const QList<std::tuple<QString, QString, QString, QString>> rows = {
        {u"Writing"_s, u"📝"_s, pick(u"Essay polisher"_s, u"文章润色"_s),
         pick(u"Makes a draft read well"_s, u"让草稿更通顺"_s)},
        {u"Writing"_s, u"💌"_s, pick(u"Letter writer"_s, u"写信助手"_s),
         pick(u"Thank-you notes, invitations and apologies"_s, u"感谢信、邀请函和道歉信"_s)},
        {u"Coding"_s, u"🧑‍💻"_s, pick(u"Code review"_s, u"代码评审"_s),
         pick(u"Finds bugs and explains them"_s, u"找出问题并解释"_s)},
        {u"Writing"_s, u"📜"_s, pick(u"Poet"_s, u"诗人"_s), pick(u"Writes a short poem"_s, u"写一首短诗"_s)},
        {u"Writing"_s, u"🫶"_s, pick(u"Kind words"_s, u"暖心话"_s),
         pick(u"Cards for birthdays and farewells"_s, u"生日和送别的贺卡"_s)},
        {u"Writing"_s, u"🕵️‍♀️"_s, pick(u"Fact checker"_s, u"事实核查"_s),
         pick(u"Checks claims and names sources"_s, u"核对说法并给出来源"_s)},
        {u"Coding"_s, u"🐧"_s, pick(u"Shell helper"_s, u"命令行助手"_s),
         pick(u"One-liners for everyday tasks"_s, u"日常任务的一行命令"_s)},
        {u"Life"_s, u"🍳"_s, pick(u"Chef"_s, u"厨师"_s), pick(u"What to cook tonight"_s, u"今晚吃什么"_s)},
        {u"Life"_s, u"🧘"_s, pick(u"Calm coach"_s, u"放松教练"_s),
         pick(u"Breathing and short breaks"_s, u"呼吸练习和小憩"_s)},
    };
    for (const auto &[group, emoji, title, describe] : rows)
        discover << QVariantMap{{u"group"_s, group},
                                {u"emojiIcon"_s, emoji},
                                {u"defaultTitle"_s, title},
                                {u"describe"_s, describe}};
    core->setDiscoverList(discover);
    // The pages open as the side menu opens them: a new one over the window's overlay.
    auto openPage = [&](const QByteArray &type) {
        // A tiny QML document naming only the type is built with the view's engine, so the page
        // shares the window's imports and singletons; the URL only names the source in error
        // messages.
        QQmlComponent component(view.engine());
        component.setData("import QtQuick.Controls\nimport pages\n" + type + " {}\n",
                          QUrl(u"qrc:/shots/"_s + QString::fromLatin1(type) + u".qml"_s));
        QObject *made = component.create();
        if (!made)
            qFatal("%s: %s", type.constData(), qPrintable(component.errorString()));
        QQuickItem *overlay = nullptr;
        // The overlay is searched among the content item's children; the last match wins, and with
        // none the page gets a null parent.
        for (QQuickItem *child : view.contentItem()->childItems())
            if (child->inherits("QQuickOverlay"))
                overlay = child;
        made->setProperty("parent", QVariant::fromValue(overlay));
        // open is the page's own function, called by name.
        QMetaObject::invokeMethod(made, "open");
        return made;
    };
    view.resize(1280, 800);
    // The Discover page is opened at 1280 wide and shot again at 600 while still open, so the
    // cards lay out anew.
    QObject *discoverPage = openPage("DiscoverPage");
    shot(u"discover-1280"_s, 800);
    view.resize(600, 800);
    shot(u"discover-600"_s);
    // The page is closed, not destroyed; the wait lets the close finish before the settings page
    // opens.
    QMetaObject::invokeMethod(discoverPage, "close");
    view.resize(1280, 800);
    QTest::qWait(500);

    // The settings panel: an unverified account with the check-in chip, used and unused
    // codes and the debug section; then the plan page and a deletion dialog.
    auth->resetAccount();
    // Three codes, one of them used; the fake resolves the panel's invite-code reading to this
    // list.
    auth->setProperty("inviteCodesAnswer",
                      QVariantList{QVariantMap{{u"code"_s, u"TN-7KQ2"_s}, {u"used"_s, true}},
                                   QVariantMap{{u"code"_s, u"TN-3MWX"_s}, {u"used"_s, false}},
                                   QVariantMap{{u"code"_s, u"TN-9PLD"_s}, {u"used"_s, false}}});
    auth->setFakeBalance(120);
    // Debug mode is raised so the debug section shows; nothing lowers it again in this run.
    core->raiseDebugMode();
    view.resize(1280, 900);
    // Opened after the account values are set, so its first frame already shows them.
    QObject *settings = openPage("SettingPage");
    shot(u"settings-unverified"_s, 1000);
    QQuickItem *body = page(u"settingBody"_s);
    // Scrolls to the end, never above 0: e.g. 1500 of content in a body 900 tall gives contentY
    // 600.
    body->setProperty("contentY", qMax(0.0, body->property("contentHeight").toDouble() - body->height()));
    shot(u"settings-bottom"_s);
    body->setProperty("contentY", 0);
    // Tapping the pro bar opens the plan page; the longer 1500 ms wait gives it time to come in.
    run.tap(page(u"settingProBarTap"_s));
    shot(u"settings-plan-page"_s, 1500);
    // The plan page is closed through its flag, and the wait lets it go before the dialog.
    settings->setProperty("showProPlan", false);
    QTest::qWait(1200);
    // startDeletion is a function of the settings page, called by name to bring the dialog up
    // without a tap.
    QMetaObject::invokeMethod(settings, "startDeletion");
    shot(u"settings-deletion-dialog"_s);

    return run.exitCode();
}
