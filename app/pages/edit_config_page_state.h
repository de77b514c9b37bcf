#pragma once
// The logic of the chat-configuration editor: a working copy of one window's configuration,
// the texts of its five fields, which cells a window shows, and Save / Cancel. The editor's
// QML binds to it; nothing reaches the live configuration before save().

#include "single_chat_config.h"
#include "single_chat_controller_interface.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tolven {

// An optional sign and decimal digits, within signed 64 bits; nothing else (no blanks).
// On failure returns nullopt and says why in *error.
std::optional<qint64> parseHistoryCount(const QString &text, QString *error = nullptr);

class EditConfigPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tolven::SingleChatControllerInterface *controller READ controller WRITE setController NOTIFY
                   controllerChanged)
    Q_PROPERTY(tolven::SingleChatConfig *config READ config NOTIFY controllerChanged)
    Q_PROPERTY(tolven::SingleChatConfig *tempConfig READ tempConfig NOTIFY tempConfigChanged)
    Q_PROPERTY(QStringList configKeys READ configKeys CONSTANT)
    Q_PROPERTY(bool isEdited READ isEdited NOTIFY isEditedChanged)
    Q_PROPERTY(bool isImageChat READ isImageChat NOTIFY controllerChanged)
    // The emoji the picker marks: the working copy's at the last build.
    Q_PROPERTY(QString selectedEmoji READ selectedEmoji NOTIFY built)
    Q_PROPERTY(QString titleText READ titleText NOTIFY fieldsChanged)
    Q_PROPERTY(QString emojiText READ emojiText NOTIFY fieldsChanged)
    Q_PROPERTY(QString describeText READ describeText NOTIFY fieldsChanged)
    Q_PROPERTY(QString promptText READ promptText NOTIFY fieldsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY fieldsChanged)
    Q_PROPERTY(QString parameterText READ parameterText NOTIFY built)

public:
    static inline const QString kEmojiIcon = QStringLiteral("emojiIcon");
    static inline const QString kDefaultTitle = QStringLiteral("defaultTitle");
    static inline const QString kDescribe = QStringLiteral("describe");
    static inline const QString kPrompt = QStringLiteral("prompt");
    static inline const QString kCount = QStringLiteral("defaultSendMessageCount");
    static inline const QString kParameterlist = QStringLiteral("parameterlist");

    explicit EditConfigPageState(QObject *parent = nullptr);
    ~EditConfigPageState() override;

    SingleChatControllerInterface *controller() const { return m_controller.data(); }
    // Takes the window's controller: makes a new working copy of its configuration (through
    // the JSON form) and builds the cells.
    void setController(SingleChatControllerInterface *controller);
    SingleChatConfig *config() const;
    SingleChatConfig *tempConfig() const { return m_tempConfig.data(); }

    QStringList configKeys() const;
    bool isEdited() const { return m_isEdited; }
    // By the controller's class, not by the configuration's service type.
    bool isImageChat() const;
    QString selectedEmoji() const { return m_selectedEmoji; }
    QString titleText() const { return m_fields.value(kDefaultTitle); }
    QString emojiText() const { return m_fields.value(kEmojiIcon); }
    QString describeText() const { return m_fields.value(kDescribe); }
    QString promptText() const { return m_fields.value(kPrompt); }
    QString countText() const { return m_fields.value(kCount); }
    QString parameterText() const { return m_fields.value(kParameterlist); }

    // Whether the window shows the cell of key.
    Q_INVOKABLE bool isCellShown(const QString &key) const;
    // The untranslated hint of the cell's field; empty for "parameterlist".
    Q_INVOKABLE QString hintKey(const QString &key) const;
    // The field's current text.
    Q_INVOKABLE QString fieldText(const QString &key) const { return m_fields.value(key); }

    // (Re)builds every cell from the working copy: each field's text and its reference value.
    Q_INVOKABLE void build();
    // A keystroke in the title, description, prompt or count field: text is the field's new text.
    Q_INVOKABLE void edit(const QString &key, const QString &text);
    // The picker's selection callback.
    Q_INVOKABLE void pickEmoji(const QString &emoji);
    // A tap on the emoji field.
    Q_INVOKABLE void showEmojiPanel();
    // The picker's "Cancel" row, or (fromBackdrop) a tap on the backdrop above the picker.
    Q_INVOKABLE void hideEmojiPanel(bool fromBackdrop = false);
    // Writes the fields into the live configuration and the window; false (nothing written)
    // when the history count does not parse.
    Q_INVOKABLE bool save();
    // Drops the changes: a new working copy from the live configuration, fields refilled.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void controllerChanged();
    void tempConfigChanged();
    void isEditedChanged();
    void fieldsChanged();
    void built();
    // Asks the emoji panel to slide out (hide) or in.
    void emojiPanelRequested(bool hide);

private:
    void setIsEdited(bool on);
    void setField(const QString &key, const QString &text);
    void fillFields();
    void countError(const QString &why);
    bool isPromptShown() const;

    QPointer<SingleChatControllerInterface> m_controller;
    SingleChatConfigPtr m_tempConfig;
    bool m_isEdited = false;
    QString m_selectedEmoji;
    QHash<QString, QString> m_fields;
    QHash<QString, QString> m_reference;
};

} // namespace tolven
