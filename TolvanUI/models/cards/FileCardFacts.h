#pragma once
// What a card's header shows of the file a file card holds: where the file
// is, whether its loaded content has text and is ignored by Git, and whether
// a read or a write is running. Plain value; any thread.

#include <string>

namespace tolvan::ui {

struct FileCardFacts {
    std::string rootId;
    std::string path;          // within its root
    bool hasText = false;      // loaded, and neither binary, a picture nor too large
    bool gitignored = false;   // as the box said when it read the file
    bool hasSvgImage = false;  // the saved text of an SVG file draws as a picture
    bool loading = false;
    bool saving = false;
    bool operator==(const FileCardFacts&) const = default;
};

}  // namespace tolvan::ui
