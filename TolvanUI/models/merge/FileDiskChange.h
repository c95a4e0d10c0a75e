#pragma once
// A change on disk that did not merge cleanly into a file card's unsaved
// text: the file as the box read it, its text, the card text it was merged
// with and the merge itself. Plain value; any thread.

#include <QString>

#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/text/TextMerge.h"

namespace tolvan::ui {

struct FileDiskChange {
    FileContent file;  // as read from disk; its etag becomes the card's base on apply
    QString disk;      // the disk text
    QString mine;      // the card's text at the time of the merge
    TextMerge::Result result;
    bool operator==(const FileDiskChange&) const = default;
};

}  // namespace tolvan::ui
