/*
 * Builds the translation table from kRows and answers lookups against it. Translate::keys() turns
 * the rows into an "en" and a "zh" map, which toTable converts into nested hashes held, with the
 * current locale, by a State made on first use. lookup tries the locale's full name, then its
 * language, then en_US and en, and at last gives back the key. setCurrentLocale and setTable
 * replace that shared state and emit the Notifier's changed signal, so shown texts can be looked
 * up again.
 */
#include "translate.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

namespace {

// Rows with en false get no "en" entry, so under an English locale their keys fall through every
// map and come back as themselves, which is what "en" would give anyway.
struct Row
{
    const char16_t *key;
    const char16_t *zh; // nullptr: no Chinese entry
    bool en;            // the key has an "en" entry
};

// Table order. "en" maps every key to itself except "Optimization".
const Row kRows[] = {
    {u"V4 Style", u"V4 风格", true},
    {u"English Translation", u"英文翻译", true},
    {u"New Chat", u"新对话", true},
    {u"Got message. Please wait... 😄", u"收到消息。正在生成图片，请稍后...", true},
    {u"Inconsistent password", u"密码不一致", true},
    {u"OpenApp", u"打开应用", true},
    {u"Open  the  Pandora's  magic  box.", u"打 开 潘 多 拉 的 魔 盒 。", true},
    {u"Next", u"下一步", true},
    {u"Already a member? ", u"已有账号？", true},
    {u"Sign In", u"登录", true},
    {u"Not a member? ", u"还没有账号？", true},
    {u"Sign up now >", u"立即注册 >", true},
    {u"Creating an account means you’re okay with our Terms of Service, Privacy Policy, and our default "
     u"Notification Settings.",
     u"创建账号即表示你同意我们的服务条款、隐私政策以及默认的通知设置。", true},
    {u"Register", u"注册", true},
    {u"Already a member?", u"已有账号？", true},
    {u"Password", u"密码", true},
    {u"Confirm Password", u"确认密码", true},
    {u"Invite Code", u"邀请码", true},
    {u"Optimization", u"放大", true},
    {u"Change", u"微调", true},
    {u"No Chat Window.", u"没有聊天窗口。", true},
    {u"Enter any content...", u"输入任意内容...", true},
    {u"Cancel", u"取消", true},
    {u"Panel", u"辅助面板", true},
    {u"Prompt Translate", u"提示词翻译", true},
    {u"Chat List", u"聊天列表", true},
    {u"New", u"新对话", true},
    {u"Create A New Chat", u"创建新对话", true},
    {u"Discover", u"发现", true},
    {u"History", u"历史记录", true},
    {u"Fast Generate", u"快速生成", true},
    {u"Earse Storage", u"清除存储", true},
    {u"The Chat Restart from here", u"对话从这里重新开始", true},
    {u"Close", u"关闭", true},
    {u"Config", u"配置", true},
    {u"Functional Modules", u"功能模块", true},
    {u"Tolven", nullptr, true},
    {u"Language Translation", u"语言翻译", true},
    {u"Translate", u"翻译", true},
    {u"MJ Drawings", u"MJ 绘画", true},
    {u"Task timed out, please try again", u"任务超时，请重试", true},
    {u"Great Success!", u"大功告成！", true},
    {u"Email", u"电子邮件", true},
    {u"show", u"显示", true},
    {u"Get discoverList config error!", u"获取『发现页列表配置数据』遇到不可控错误！", true},
    {u"Translate:", u"翻译：", true},
    {u"Art Style", u"艺术风格", true},
    {u"Setting", u"设置", true},
    {u"Use Skills", u"使用技巧", true},
    {u"Sign out", u"退出登录", true},
    {u"Coin Balance", u"TN 币", true},
    {u"Check In", u"签到", true},
    {u"No Invite Code", u"暂无邀请码", true},
    {u"Used", u"已使用", true},
    {u"Copy", u"复制", true},
    {u"Select All", u"全选", true},
    {u"Share To Your Friends", u"分享给好友", true},
    {u"Feedback", u"反馈", true},
    {u"Terms of Service", u"服务条款", true},
    {u"Privacy Policy", u"隐私政策", true},
    {u"Saved", u"已保存", true},
    {u"Replace", u"替换", true},
    {u"History Message Count must Integer", u"历史消息数必须是整数", true},
    {u"Enter History Message Count...", u"输入历史消息数...", true},
    {u"Enter description...", u"输入简介...", true},
    {u"Enter prompt...", u"输入提示词...", true},
    {u"Enter title...", u"输入标题...", true},
    {u"Enter emoji...", u"输入表情...", true},
    {u"Network Error.", u"网络错误", true},
    {u"Your chats cannot be saved right now. Tolven keeps trying.",
     u"聊天记录暂时无法保存，Tolven 会继续尝试。", true},
    {u"The data folder is read-only: changes cannot be saved.", u"数据文件夹为只读：更改无法保存。", true},
    {u"Get InviteCode error!", u"获取邀请码失败！", true},
    {u"More", u"更多", true},
    {u"Showcase", u"作品展示", true},
    {u"Choose a maximum of 4 images.", u"最多选择 4 张图片。", true},
    {u"Added to favorites", u"已加入收藏", true},
    {u"Removed from favorites", u"已取消收藏", true},
    {u"Copied", u"已复制", true},
    {u"Collect", u"收藏", true},
    {u"No Showcase", u"暂无作品", true},
    {u"My Favorites", u"我的收藏", true},
    {u"Favorite Detail", u"收藏详情", true},
    {u"Save Image", u"保存图片", true},
    {u"Copy Prompt", u"复制Prompt", true},
    {u"Edit", u"编辑", true},
    {u"Favorites", u"收藏夹", true},
    {u"Image upload failed, nothing was sent.", u"图片上传失败，消息未发送。", true},
    {u"Plase agress our terms.", u"请确认阅读服务条款", false},
    {u"Process:", u"任务进度：", false},
    {u"Prompt:", u"提示词：", false},
    {u"Share picture", u"分享图片", false},
    {u"Share", u"分享", false},
    {u"Picture Upsample, Please waitting...", u"图片放大中，请稍后...", false},
    {u"Picture Variation, Please waitting...", u"图片微调中，请稍候...", false},
    {u"defaultTitle", u"标题", false},
    {u"emojiIcon", u"图标", false},
    {u"prompt", u"提示词", false},
    {u"describe", u"简介", false},
    {u"defaultSendMessageCount", u"上下文消息个数", false},
    {u"Chat Config", u"聊天设置", false},
    {u"Editor", u"辅助面版", false},
    {u"Save", u"保存", false},
    {u"Support", u"支持", false},
    {u"Popular", u"流行", false},
    {u"Email unverified", u"电子邮件地址未验证", false},
    {u"Resend", u"重发验证邮件", false},
    {u"has been sent", u"验证邮件已发送", false},
    {u"(If have)", u"(若有)", false},
    {u"Data Security", u"数据安全", false},
    {u"Delete your account", u"删除你的账户", false},
    {u"non-recoverable", u"不可恢复", false},
    {u"Are you sure to delete the account? This operation will be unrecoverable!",
     u"确认删除账户码? 该操作将不可恢复!", false},
    {u"Alert", u"警告!", false},
    {u"Alert Again!", u"再次警告!", false},
    {u"Invalid Session Token, Please login again.", u"会话已过期,请重新登陆", false},
};

// The one key whose English text differs: "Optimization" reads "UpSample", while "Next", for
// example, stays "Next".
QString englishText(const QString &key) { return key == u"Optimization"_s ? u"UpSample"_s : key; }

using Table = QHash<QString, QHash<QString, QString>>;

// Turns {language: {key: text}} into nested hashes, converting each text with toString; a language
// whose value is not a map gives an empty inner hash.
Table toTable(const QVariantMap &maps)
{
    Table out;
    for (auto lang = maps.cbegin(); lang != maps.cend(); ++lang) {
        const QVariantMap entries = lang.value().toMap();
        auto &target = out[lang.key()];
        for (auto e = entries.cbegin(); e != entries.cend(); ++e)
            target.insert(e.key(), e.value().toString());
    }
    return out;
}

struct State
{
    Table table = toTable(Translate::keys());
    bool localeSet = false; // until set: QLocale()'s default at each lookup
    std::optional<QLocale> locale;
    // Before setCurrentLocale, a fresh QLocale() is built on each call, so a changed default
    // locale is seen; afterwards the stored value is returned, which may be empty.
    std::optional<QLocale> current() const { return localeSet ? locale : std::optional<QLocale>(QLocale()); }
};

State &state()
{
    // Initialised once on first call, which also builds the table from Translate::keys() before
    // the first lookup reads it.
    static State s;
    return s;
}

// Looks key up in the map `name`; false when there is no such map or entry.
bool find(const Table &table, const QString &name, const QString &key, QString *out)
{
    const auto map = table.constFind(name);
    if (map == table.cend())
        return false;
    const auto entry = map->constFind(key);
    if (entry == map->cend())
        return false;
    *out = *entry;
    return true;
}

// Keeps the text before the first underscore: "zh_CN" gives "zh", and a name without one, such as
// "en", is returned whole.
QString languageOf(const QString &localeName) { return localeName.section(u'_', 0, 0); }

} // namespace

// Walks kRows in order, adding a key to "en" only when its flag is set and to "zh" only when it
// has a Chinese text; a repeated key would keep the later row's text, because insert replaces.
QVariantMap Translate::keys()
{
    QVariantMap en;
    QVariantMap zh;
    for (const Row &row : kRows) {
        const QString key = QString::fromUtf16(row.key);
        if (row.en)
            en.insert(key, englishText(key));
        if (row.zh)
            zh.insert(key, QString::fromUtf16(row.zh));
    }
    QVariantMap out;
    out.insert(u"en"_s, en);
    out.insert(u"zh"_s, zh);
    return out;
}

// Every row's key in kRows order, whatever its flags; the "en" keys come first only because the
// rows with en false sit at the end of kRows.
QStringList Translate::orderedKeys()
{
    QStringList out;
    for (const Row &row : kRows)
        out << QString::fromUtf16(row.key);
    return out;
}

namespace i18n {

// Example under zh_CN for "Next": there is no "zh_CN" map, so the "zh" map answers. Under fr_FR
// for "Prompt:": there is no "fr_FR", "fr" or "en_US" map and "en" lacks the key, so the key
// itself is returned.
QString lookup(const QString &key)
{
    const State &s = state();
    const std::optional<QLocale> locale = s.current();
    // No locale means it was set empty: every key is shown untranslated.
    if (!locale)
        return key;
    QString text;
    const QString name = locale->name(); // "zh_CN"
    if (find(s.table, name, key, &text))
        return text;
    if (find(s.table, languageOf(name), key, &text))
        return text;
    // Of the two fallback names, only "en" exists in the built-in table, so "Optimization" under
    // fr_FR gives "UpSample".
    const QString fallback = fallbackLocale().name();
    if (find(s.table, fallback, key, &text) || find(s.table, languageOf(fallback), key, &text))
        return text;
    return key;
}

void setCurrentLocale(const std::optional<QLocale> &locale)
{
    state().locale = locale;
    // Marked as set even for an empty locale, so the system default is no longer consulted.
    state().localeSet = true;
    // Emitted on every call, even for the same locale; I18n::setLocale is what skips unchanged
    // names.
    Q_EMIT Notifier::instance().changed();
}

std::optional<QLocale> currentLocale() { return state().current(); }

QLocale fallbackLocale() { return QLocale(QLocale::English, QLocale::UnitedStates); }

void setTable(const QVariantMap &table)
{
    // The whole table is replaced while the locale stays, and the signal lets every bound text be
    // looked up in the new table.
    state().table = toTable(table);
    Q_EMIT Notifier::instance().changed();
}

Notifier &Notifier::instance()
{
    // Never deleted, so objects such as I18n that connect to it never find it gone, even during
    // shutdown.
    static Notifier *n = new Notifier; // lives for the process
    return *n;
}

} // namespace i18n

} // namespace tolven
