#pragma once
// One download of a whole file to one radio, on a worker thread: the prepare exchange of its kind
// (for firmware the compatibility check), then the data in bulk blocks. The caller has read and
// checked the file; the result names the text to show.

#include "core/link/bulkdownload.h"
#include "core/link/firmwarecheck.h"

#include <vector>

// The modes of the file download dialog.
enum FileLoadMode : int {
    FILE_LOAD_FIRMWARE = 1,
    FILE_LOAD_LANGUAGE = 2,
    FILE_LOAD_PICTURE = 4,
    FILE_LOAD_MPT = 5,
    FILE_LOAD_STRINGS = 6,
    FILE_LOAD_ALERT_TONE = 7,
};

BulkKind BulkKindOfMode(int mode);
// The pause before the second status block.
int SecondStatusWaitOfMode(int mode);

struct FileDownloadRequest {
    int mode = FILE_LOAD_FIRMWARE;
    std::vector<uint8_t> data;   // what goes to the radio
    FirmwareFileValues firmware; // firmware and MPT1327 data: the trailer's values
    FirmwareCheckOptions check;  // firmware
    int stringCount = 0;         // strings: items in the image
};

struct FileDownloadResult {
    bool success = false;
    bool aborted = false;
    bool prepared = false;     // the radio took the prepare (and data may have moved)
    int text = 0;              // the text to show
    int statusByte = -1;       // a wrong status block's status byte (firmware), -1 none
    bool moreItemsFit = false; // strings: the radio holds more items than were sent
};

// Text of the firmware mode for a wrong status byte (0 .. 9); higher error numbers get 90046.
constexpr int FIRMWARE_STATUS_TEXT_BASE = 91019;
constexpr int FIRMWARE_STATUS_LAST = 9;

FileDownloadResult RunFileDownload(LinkTransport& link, const FileDownloadRequest& request,
                                   BulkStreamOptions options);
