#pragma once
// The picker's tiles: the catalogue in order, laid out in rows of `columns`, with the tile
// whose emoji equals `selectedEmoji` exactly marked.

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class EmojiGridModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedEmoji READ selectedEmoji WRITE setSelectedEmoji NOTIFY selectedEmojiChanged)
    // Row of the marked tile, -1 when no entry matches.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedEmojiChanged)
    Q_PROPERTY(int columns READ columns CONSTANT)
    Q_PROPERTY(int gridRows READ gridRows CONSTANT)
    Q_PROPERTY(int lastRowTiles READ lastRowTiles CONSTANT)
public:
    static constexpr int kColumns = 5;

    enum Role {
        EmojiRole = Qt::UserRole + 1,
        NameRole,
        HasSkinToneRole,
        SelectedRole,
    };
    Q_ENUM(Role)

    explicit EmojiGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString selectedEmoji() const { return m_selected; }
    void setSelectedEmoji(const QString &emoji);
    int selectedIndex() const { return m_selectedIndex; }
    int columns() const { return kColumns; }
    int gridRows() const;
    int lastRowTiles() const;

Q_SIGNALS:
    void selectedEmojiChanged();

private:
    QString m_selected;
    int m_selectedIndex = -1;
};

} // namespace tolven
