// Qt first, as in main.mm.
#include <tolven/engine/view_controller.h>
#include <tolven/plugins/plugins.h>

#include <QCoreApplication>
#include <QQuickView>
#include <memory>

#import "MainHostWindow.h"

@implementation MainHostWindow {
    std::unique_ptr<QQuickView> _view;
    std::unique_ptr<tolven::engine::ViewController> _controller;
    NSViewController *_content;
}

- (tolven::engine::ViewController *)viewController
{
    return _controller.get();
}

- (void)awakeFromNib
{
    // The engine's view controller on a Qt Quick view. It loads App and runs its entry on the
    // next turn of the loop, after the plug-ins below are registered.
    _view = std::make_unique<QQuickView>();
    _view->resize(int(self.contentLayoutRect.size.width), int(self.contentLayoutRect.size.height));
    _controller = std::make_unique<tolven::engine::ViewController>(_view.get(), QCoreApplication::arguments());
    _content = [[NSViewController alloc] init];
    _content.view = (__bridge NSView *)reinterpret_cast<void *>(_view->winId());

    // AppKit sizes the window to its new content; the window keeps the frame of the nib.
    const NSRect frame = self.frame;
    self.contentViewController = _content;
    [self setFrame:frame display:YES];
    _view->show();

    tolven::plugins::registerAll(_controller.get());
    [super awakeFromNib];
}

- (void)releaseEngine
{
    if (!_view)
        return;
    self.contentViewController = nil;
    _content = nil;
    // The controller goes first: App's objects may still refer to the view's QML engine.
    _controller.reset();
    _view.reset();
}

- (void)dealloc
{
    [self releaseEngine];
}

@end
