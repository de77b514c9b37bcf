#pragma once
// The saved configuration of one chat window. One object is shared by the configuration
// list and the controller built on it, so an edit through one is seen by the other.

#include <QEnableSharedFromThis>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tolven {

class SingleChatConfig;
using SingleChatConfigPtr = QSharedPointer<SingleChatConfig>;

// The named arguments of the constructor, with their defaults.
struct SingleChatConfigArgs
{
    QString defaultTitle;
    QString describe;
    QString emojiIcon = QStringLiteral("😄");
    bool genImage = false;
    QJsonArray hepler;
    bool hideController = false;
    bool hideFirstPrompt = false;
    QString key;
    std::optional<qint64> lastMessageTime;
    QString prompt;
    QString serviceType = QStringLiteral("chatGPT");
    QString tips;
};

class SingleChatConfig
    : public QObject
    , public QEnableSharedFromThis<SingleChatConfig>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made from JSON or by the chat engine")
    Q_PROPERTY(QString emojiIcon READ emojiIcon WRITE setEmojiIcon NOTIFY changed)
    Q_PROPERTY(bool hideController READ hideController CONSTANT)
    Q_PROPERTY(QString defaultTitle READ defaultTitle WRITE setDefaultTitle NOTIFY changed)
    Q_PROPERTY(QString serviceType READ serviceType WRITE setServiceType NOTIFY changed)
    Q_PROPERTY(QString describe READ describe WRITE setDescribe NOTIFY changed)
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY changed)
    Q_PROPERTY(QString tips READ tips WRITE setTips NOTIFY changed)
    Q_PROPERTY(bool hideFirstPrompt READ hideFirstPrompt WRITE setHideFirstPrompt NOTIFY changed)
    Q_PROPERTY(QString hidePrompt READ hidePrompt WRITE setHidePrompt NOTIFY changed)
    Q_PROPERTY(bool genImage READ genImage WRITE setGenImage NOTIFY changed)
    Q_PROPERTY(qint64 defaultSendMessageCount READ defaultSendMessageCount WRITE setDefaultSendMessageCount
                   NOTIFY changed)
    Q_PROPERTY(bool incloudFirstMessage READ incloudFirstMessage WRITE setIncloudFirstMessage NOTIFY changed)
    Q_PROPERTY(qint64 lastMessageTime READ lastMessageTime NOTIFY changed)
    Q_PROPERTY(QString uniqueKey READ uniqueKey CONSTANT)
    Q_PROPERTY(QJsonObject parameterlist READ parameterlist WRITE setParameterlist NOTIFY changed)
    Q_PROPERTY(QJsonArray hepler READ hepler WRITE setHepler NOTIFY changed)
    // QML only asks whether there are phrase entries; a plain count keeps it typed.
    Q_PROPERTY(int heplerCount READ heplerCount NOTIFY changed)
    Q_PROPERTY(bool isPin READ isPin CONSTANT)
    Q_PROPERTY(bool isImageChat READ isImageChat NOTIFY changed)

public:
    static inline const QString kPinPrefix = QStringLiteral("Pin");
    static inline const QString kImageServiceType = QStringLiteral("midJourney");
    static inline const QString kTextServiceType = QStringLiteral("chatGPT");

    SingleChatConfig(qint64 defaultSendMessageCount, const QString &hidePrompt, bool incloudFirstMessage,
                     const QJsonObject &parameterlist, const SingleChatConfigArgs &args = {});
    ~SingleChatConfig() override;

    template <class... A>
    static SingleChatConfigPtr create(A &&...a)
    {
        return SingleChatConfigPtr(new SingleChatConfig(std::forward<A>(a)...), &QObject::deleteLater);
    }

    // Reads the JSON form; missing or null keys take their defaults, and so does a value
    // of the wrong type (with a log line). hideController is always false.
    static SingleChatConfigPtr fromJson(const QJsonObject &json);
    // For stored elements: nullptr (and *why) when the element is not an object or a value
    // has the wrong type, so the caller can keep the element aside instead of changing it.
    static SingleChatConfigPtr fromStoredJson(const QJsonValue &json, QString *why = nullptr);
    // The 15 keys of the JSON form; hideController is never written.
    QJsonObject toJson() const;

    // Stamps the current time; the configuration list re-sorts 500 ms later.
    void updateLastMessageTime();

    QString emojiIcon() const { return m_emojiIcon; }
    bool hideController() const { return m_hideController; }
    QString defaultTitle() const { return m_defaultTitle; }
    QString serviceType() const { return m_serviceType; }
    QString describe() const { return m_describe; }
    QString prompt() const { return m_prompt; }
    QString tips() const { return m_tips; }
    bool hideFirstPrompt() const { return m_hideFirstPrompt; }
    QString hidePrompt() const { return m_hidePrompt; }
    bool genImage() const { return m_genImage; }
    qint64 defaultSendMessageCount() const { return m_defaultSendMessageCount; }
    bool incloudFirstMessage() const { return m_incloudFirstMessage; }
    qint64 lastMessageTime() const { return m_lastMessageTime; }
    QString uniqueKey() const { return m_uniqueKey; }
    QJsonObject parameterlist() const { return m_parameterlist; }
    QJsonArray hepler() const { return m_hepler; }
    int heplerCount() const { return int(m_hepler.size()); }
    bool isPin() const { return m_uniqueKey.startsWith(kPinPrefix); }
    bool isImageChat() const { return m_serviceType == kImageServiceType; }

    void setEmojiIcon(const QString &v);
    void setDefaultTitle(const QString &v);
    void setServiceType(const QString &v);
    void setDescribe(const QString &v);
    void setPrompt(const QString &v);
    void setTips(const QString &v);
    void setHideFirstPrompt(bool v);
    void setHidePrompt(const QString &v);
    void setGenImage(bool v);
    void setDefaultSendMessageCount(qint64 v);
    void setIncloudFirstMessage(bool v);
    void setLastMessageTime(qint64 v);
    void setParameterlist(const QJsonObject &v);
    void setHepler(const QJsonArray &v);

    // Equal when the uniqueKeys are equal; no other field counts.
    bool operator==(const SingleChatConfig &other) const { return m_uniqueKey == other.m_uniqueKey; }

Q_SIGNALS:
    // Any field changed (an edit, or a new lastMessageTime).
    void changed();
    // updateLastMessageTime ran: the list that holds this configuration re-sorts.
    void lastMessageTimeUpdated();

private:
    template <class T>
    void assign(T &field, const T &v);

    QString m_emojiIcon;
    bool m_hideController = false;
    QString m_defaultTitle;
    QString m_serviceType;
    QString m_describe;
    QString m_prompt;
    QString m_tips;
    bool m_hideFirstPrompt = false;
    QString m_hidePrompt;
    bool m_genImage = false;
    qint64 m_defaultSendMessageCount = 0;
    bool m_incloudFirstMessage = true;
    qint64 m_lastMessageTime = 0;
    QString m_uniqueKey;
    QJsonObject m_parameterlist;
    QJsonArray m_hepler;
};

// The hash of uniqueKey plus 629.
size_t qHash(const SingleChatConfig &config, size_t seed = 0) noexcept;

} // namespace tolven
