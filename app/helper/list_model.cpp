/*
 * Implements the base model's index-checked data() and its single-row change notice; subclasses
 * are asked for dataAt only for rows that pass the check.
 */
#include "list_model.h"

namespace tolven {

QVariant ListModelBase::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return dataAt(index.row(), role);
}

void ListModelBase::announceRowChanged(int row, const QList<int> &roles)
{
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i, roles);
}

} // namespace tolven
