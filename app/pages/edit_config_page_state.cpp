/*
 * Backs the chat-configuration editor. setController makes a working copy through JSON and build()
 * fills each field's text and reference value from it; edit and pickEmoji update the field texts
 * and the working copy and raise isEdited. save() writes the field texts, not the working copy,
 * into the live configuration and the window, after checking the history count with
 * parseHistoryCount, which also checks every keystroke in that field; cancel() takes a fresh copy
 * and refills the fields.
 */
#include "edit_config_page_state.h"

#include "toast.h"
#include "translate.h"
#include "value_text.h"

#include <QJsonObject>
#include <limits>
#include <tolven/core/log.h>

namespace tolven {

namespace {
// Untranslated; trText translates it when the toast is shown.
const QString kCountError = QStringLiteral("History Message Count must Integer");
}

std::optional<qint64> parseHistoryCount(const QString &text, QString *error)
{
    // The reason is stored only when the caller passed an error pointer.
    const auto fail = [&](const QString &why) -> std::optional<qint64> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    qsizetype i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+')))
        i = 1;
    // An empty text or a lone sign has no digits and fails.
    if (i == text.size())
        return fail(QStringLiteral("no digits"));
    // Accumulate towards the negative side, which holds one more value than the positive.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        // Only ASCII 0–9 pass; blanks or other digit forms fail with their position.
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return fail(QStringLiteral("not a decimal digit at position %1").arg(i));
        const int digit = c - u'0';
        // Checks value * 10 - digit >= min without overflowing. Example: value -922337203685477580
        // with digit 8 gives bound -922337203685477580, passes and yields min; digit 9 gives
        // -922337203685477579 after truncation, so it fails.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return fail(QStringLiteral("out of the 64-bit range"));
        value = value * 10 - digit;
    }
    if (!negative) {
        // Positive texts are negated at the end; min has no positive counterpart, so
        // "9223372036854775808" fails here while "-9223372036854775808" parses.
        if (value == std::numeric_limits<qint64>::min())
            return fail(QStringLiteral("out of the 64-bit range"));
        value = -value;
    }
    return value;
}

EditConfigPageState::EditConfigPageState(QObject *parent) : QObject(parent) {}

EditConfigPageState::~EditConfigPageState() = default;

void EditConfigPageState::setController(SingleChatControllerInterface *controller)
{
    if (controller == m_controller)
        return;
    m_controller = controller;
    // With no controller or no configuration the working copy stays null and build() empties every
    // field.
    m_tempConfig.reset();
    if (auto *live = config())
        m_tempConfig = SingleChatConfig::fromJson(live->toJson());
    Q_EMIT controllerChanged();
    Q_EMIT tempConfigChanged();
    // isEdited is cleared before the cells are built for the new controller.
    setIsEdited(false);
    build();
}

SingleChatConfig *EditConfigPageState::config() const
{
    return m_controller ? m_controller->configObject() : nullptr;
}

QStringList EditConfigPageState::configKeys() const
{
    return {kEmojiIcon, kDefaultTitle, kDescribe, kPrompt, kCount, kParameterlist};
}

bool EditConfigPageState::isImageChat() const { return m_controller && m_controller->isImageChat(); }

bool EditConfigPageState::isPromptShown() const
{
    return config() && !isImageChat() && !config()->hideFirstPrompt();
}

bool EditConfigPageState::isCellShown(const QString &key) const
{
    if (!m_controller)
        return false;
    // Emoji, title and description always show; the count only for text chats; prompt and
    // parameter list only when the prompt is shown; unknown keys never.
    if (key == kEmojiIcon || key == kDefaultTitle || key == kDescribe)
        return true;
    if (key == kCount)
        return !isImageChat();
    if (key == kPrompt || key == kParameterlist)
        return isPromptShown();
    return false;
}

QString EditConfigPageState::hintKey(const QString &key) const
{
    static const QHash<QString, QString> hints = {
        {kEmojiIcon, QStringLiteral("Enter emoji...")},
         {kDefaultTitle, QStringLiteral("Enter title...")},
          {kDescribe, QStringLiteral("Enter description...")},
           {kPrompt, QStringLiteral("Enter prompt...")},
            {kCount, QStringLiteral("Enter History Message Count...")},
           };
    // Keys without a hint, such as "parameterlist", give an empty text.
    return hints.value(key);
}

void EditConfigPageState::build()
{
    m_fields.clear();
    m_reference.clear();
    if (m_tempConfig) {
        const QJsonObject json = m_tempConfig->toJson();
        for (const QString &key : configKeys()) {
            const QJsonValue v = json.value(key);
            // Non-text values such as the numeric count go through valueText; both maps get the
            // same text, so the reference is what edit compares against.
            const QString text = v.isString() ? v.toString() : valueText(v);
            m_fields.insert(key, text);
            m_reference.insert(key, text);
        }
    }
    // Fixed at build time; pickEmoji changes the field, not this.
    m_selectedEmoji = m_tempConfig ? m_tempConfig->emojiIcon() : QString();
    Q_EMIT fieldsChanged();
    Q_EMIT built();
}

void EditConfigPageState::setField(const QString &key, const QString &text)
{
    // The contains check lets a missing key be inserted even when its new text is empty.
    if (m_fields.value(key) == text && m_fields.contains(key))
        return;
    m_fields.insert(key, text);
    Q_EMIT fieldsChanged();
}

void EditConfigPageState::setIsEdited(bool on)
{
    if (m_isEdited == on)
        return;
    m_isEdited = on;
    Q_EMIT isEditedChanged();
}

void EditConfigPageState::countError(const QString &why)
{
    qCInfo(lcApp).noquote() << "edit config: history message count is not a whole number:" << why;
    Toast::instance().showError(trText(kCountError));
}

void EditConfigPageState::edit(const QString &key, const QString &text)
{
    // Emoji and parameter list are not edited through here, and nothing is done without a working
    // copy.
    if (!m_tempConfig || !(key == kDefaultTitle || key == kDescribe || key == kPrompt || key == kCount))
        return;
    setField(key, text);
    // Text back at its built value updates the field but leaves the working copy and isEdited as
    // they were.
    if (text == m_reference.value(key))
        return;
    if (key == kCount) {
        QString why;
        const auto count = parseHistoryCount(text, &why);
        // An invalid count keeps the typed text in the field, while the working copy keeps its
        // last valid count.
        if (!count) {
            countError(why);
            return;
        }
        // Nothing is saved yet, so no "Saved" toast here: only Save writes.
        m_tempConfig->setDefaultSendMessageCount(*count);
    } else if (key == kDefaultTitle) {
        m_tempConfig->setDefaultTitle(text);
    } else if (key == kDescribe) {
        m_tempConfig->setDescribe(text);
    } else {
        m_tempConfig->setPrompt(text);
    }
    setIsEdited(true);
}

void EditConfigPageState::pickEmoji(const QString &emoji)
{
    if (!m_tempConfig)
        return;
    setField(kEmojiIcon, emoji);
    qCInfo(lcApp).noquote() << "onSelect emoji click emoji:" + emoji;
    // Picking also asks the panel to hide.
    Q_EMIT emojiPanelRequested(true);
    m_tempConfig->setEmojiIcon(emoji);
    // Picking the emoji already set counts as a change too.
    setIsEdited(true);
}

void EditConfigPageState::showEmojiPanel() { Q_EMIT emojiPanelRequested(false); }

void EditConfigPageState::hideEmojiPanel(bool fromBackdrop)
{
    if (fromBackdrop)
        qCInfo(lcApp).noquote() << "onSelect emoji click out";
    Q_EMIT emojiPanelRequested(true);
}

bool EditConfigPageState::save()
{
    SingleChatConfig *live = config();
    if (!live)
        return false;
    std::optional<qint64> count;
    // Image chats skip the count; otherwise the count is validated before any write, so a failure
    // leaves the live configuration untouched.
    if (!isImageChat()) {
        QString why;
        count = parseHistoryCount(countText(), &why);
        if (!count) {
            countError(why);
            return false;
        }
    }
    // Field texts, not the working copy, go into the live configuration. Each change reaches
    // "windowConfigList" through the configuration list's coalesced save.
    if (count)
        live->setDefaultSendMessageCount(*count);
    live->setDefaultTitle(titleText());
    live->setEmojiIcon(emojiText());
    live->setDescribe(describeText());
    // The prompt is written only when its cell is shown.
    if (isPromptShown())
        live->setPrompt(promptText());
    m_controller->setWindowTitle(titleText());
    // Emoji and description are read back from the live configuration after its setters ran.
    m_controller->setWindowEmoji(live->emojiIcon());
    m_controller->setWindowDescribe(live->describe());
    Toast::instance().showSuccess(trText(QStringLiteral("Saved")));
    setIsEdited(false);
    return true;
}

void EditConfigPageState::cancel()
{
    SingleChatConfig *live = config();
    if (!live)
        return;
    // Only the working copy and fields are reset; the references and selectedEmoji stay as the
    // last build left them.
    m_tempConfig = SingleChatConfig::fromJson(live->toJson());
    Q_EMIT tempConfigChanged();
    fillFields();
    setIsEdited(false);
}

void EditConfigPageState::fillFields()
{
    // Refills the five editable fields; the reference values stay those of the last build.
    m_fields.insert(kCount, QString::number(m_tempConfig->defaultSendMessageCount()));
    m_fields.insert(kDefaultTitle, m_tempConfig->defaultTitle());
    m_fields.insert(kEmojiIcon, m_tempConfig->emojiIcon());
    m_fields.insert(kDescribe, m_tempConfig->describe());
    m_fields.insert(kPrompt, m_tempConfig->prompt());
    Q_EMIT fieldsChanged();
}

} // namespace tolven
