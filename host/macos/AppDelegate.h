#import <AppKit/AppKit.h>

// The application's delegate. Qt puts its own delegate in NSApp's slot and hands on the
// questions it does not answer itself to the one it found there, so this one only decides
// that closing the last window ends the program.
@interface AppDelegate : NSObject <NSApplicationDelegate>
@end
