#pragma once
// Route navigation that C++ can drive. The shell's StackView listens: "/" with the stack
// cleared shows a new launch page (what sign-out does).

#include <QObject>
#include <QQmlEngine>

namespace tolven {

class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Navigator &instance();
    static Navigator *create(QQmlEngine *, QJSEngine *);

    // Replaces the whole navigation stack with the home route "/".
    Q_INVOKABLE void resetToHome();
    int resets() const { return m_resets; }

Q_SIGNALS:
    void homeRequested();

private:
    Navigator() = default;
    int m_resets = 0;
};

} // namespace tolven
