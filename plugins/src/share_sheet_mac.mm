#include "share_sheet.h"

#import <AppKit/AppKit.h>

namespace tolven::plugins {

namespace {
// A picker that nobody holds goes away with its menu still open: keep the latest one.
NSSharingServicePicker *g_picker = nil;
} // namespace

// The system share picker with the files and the text, below the middle of the window.
QString showShareSheet(const QList<QUrl> &files, const QString &text, QString *error)
{
    NSWindow *window = NSApp.keyWindow ? NSApp.keyWindow : NSApp.mainWindow;
    NSView *anchor = window.contentView;
    if (!anchor) {
        *error = QStringLiteral("No window to show the share picker in");
        return {};
    }
    NSMutableArray *items = [NSMutableArray array];
    for (const QUrl &file : files)
        [items addObject:file.toNSURL()];
    if (!text.isEmpty())
        [items addObject:text.toNSString()];
    if (items.count == 0) {
        *error = QStringLiteral("Nothing to share");
        return {};
    }
    g_picker = [[NSSharingServicePicker alloc] initWithItems:items];
    const NSRect bounds = anchor.bounds;
    [g_picker showRelativeToRect:NSMakeRect(NSMidX(bounds), NSMidY(bounds), 1, 1)
                          ofView:anchor
                   preferredEdge:NSRectEdgeMinY];
    return QStringLiteral("picker");
}

} // namespace tolven::plugins
