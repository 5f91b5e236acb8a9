#pragma once
// What the channel list pages and their edit dialogs share: the messages a dialog sends its list
// page, the channel a dialog shows, and the marker-file test.

#include <QString>

// Sent by an analog edit dialog after it stored a channel: the page rewrites the current row. Posted with
// wParam 1 (train dialog) or 0 (normal dialog) to hand the row to the other analog dialog.
constexpr int WM_ANALOG_CHANNEL_CHANGED = 0x4CA;
constexpr int WM_OPEN_CHANNEL_EDITOR = 0x730;

// The slot (0-based) and grid row of the channel the analog and train dialogs show: the analog
// page's, handed to the dialog it opens.
struct AnalogChannelCursor {
    int slot = 0;
    int row = 1;
};

// A marker file of the start directory ("NAmerica.txt") switched on.
bool ChannelMarkerPresent(const QString& fileName);
