#pragma once
// The shared part of our list models: `count` with its signal, rowCount, the index check of
// data(), row checks, and the row changes that keep `count` in step. A model keeps its rows
// in a QList of its own and writes only its roles (roleNames, dataAt) and its operations.

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class ListModelBase : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return itemCount(); }
    bool hasRow(int row) const { return row >= 0 && row < itemCount(); }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : itemCount(); }
    QVariant data(const QModelIndex &index, int role) const override;

Q_SIGNALS:
    void countChanged();

protected:
    virtual int itemCount() const = 0;
    // role of a row that exists.
    virtual QVariant dataAt(int row, int role) const = 0;

    // One row changed: only the roles named (none named: every role).
    void announceRowChanged(int row, const QList<int> &roles);

    template <class T>
    void insertItem(QList<T> &items, int row, const T &item)
    {
        beginInsertRows({}, row, row);
        items.insert(row, item);
        endInsertRows();
        Q_EMIT countChanged();
    }
    template <class T>
    void insertItems(QList<T> &items, int row, const QList<T> &more)
    {
        if (more.isEmpty())
            return;
        beginInsertRows({}, row, row + int(more.size()) - 1);
        for (qsizetype i = 0; i < more.size(); ++i)
            items.insert(row + i, more.at(i));
        endInsertRows();
        Q_EMIT countChanged();
    }
    template <class T>
    T takeItem(QList<T> &items, int row)
    {
        beginRemoveRows({}, row, row);
        T item = items.takeAt(row);
        endRemoveRows();
        Q_EMIT countChanged();
        return item;
    }
    template <class T>
    void clearItems(QList<T> &items)
    {
        if (items.isEmpty())
            return;
        beginRemoveRows({}, 0, int(items.size()) - 1);
        items.clear();
        endRemoveRows();
        Q_EMIT countChanged();
    }
    template <class T>
    void resetItems(QList<T> &items, const QList<T> &next)
    {
        const qsizetype before = items.size();
        beginResetModel();
        items = next;
        endResetModel();
        if (before != items.size())
            Q_EMIT countChanged();
    }
};

} // namespace tolven
