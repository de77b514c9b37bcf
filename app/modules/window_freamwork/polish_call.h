#pragma once
// Runs something in the polish phase of the coming frame, after the layouts that the frame
// still does: `request()` and the `due()` handler runs while the window polishes its items.
// What `due` changes (a list's position, the rows it then makes and lays out) is polished in
// the same frame, so the frame shows its outcome. A request made while `due` runs is served
// in that frame as well; one made before the item is in a window waits for the window's
// first frame.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class PolishCall : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PolishCall(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    Q_INVOKABLE void request();

Q_SIGNALS:
    void due();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;

private:
    bool m_requested = false;
};

} // namespace tolven
