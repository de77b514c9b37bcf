#pragma once
#include <tolven/engine/view_controller.h>

#include <QQuickView>
#include <memory>

namespace tolven::host {

// The main window around the engine's view.
class MainHostWindow : public QQuickView
{
    Q_OBJECT
public:
    explicit MainHostWindow(QStringList arguments);
    ~MainHostWindow() override;

    // Creates the view controller, keeps the window's own frame and registers the
    // plug-ins in order.
    void awakeFromNib();
    engine::ViewController *viewController() const { return m_controller.get(); }

private:
    QStringList m_arguments;
    std::unique_ptr<engine::ViewController> m_controller;
};

} // namespace tolven::host
