#import <AppKit/AppKit.h>

namespace tolven::engine {
class ViewController;
}

// The main window of MainMenu.xib. Once the nib is loaded it holds the engine's view as its
// content, keeps the frame the nib gave it and registers the native plug-ins.
@interface MainHostWindow : NSWindow

// The engine's view controller (nil before awakeFromNib and after releaseEngine).
@property (nonatomic, readonly) tolven::engine::ViewController *viewController;

// Ends the engine and its view. main calls it when Qt's loop has returned, so App's objects
// (the store's last flush among them) go while the Qt application still exists.
- (void)releaseEngine;

@end
