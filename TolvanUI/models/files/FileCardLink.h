#pragma once
// Where a link in a file card's Markdown reader or HTML preview goes: web
// and mail addresses to the system, other schemes nowhere, an anchor of the
// same page nowhere (but handled), and a path to a file card of the same
// root. A path starting with "/" counts from the root's top, any other one
// from the card's file's folder; "." is skipped and ".." climbs, and a link
// that climbs above the root goes nowhere. Pure; any thread.

#include <string>

class QUrl;

namespace tolvan::ui {

struct FileCardLink {
    enum class Kind { System, Handled, Discarded, OpenFile };

    Kind kind = Kind::Discarded;
    std::string path;  // for OpenFile: the file's path inside the root

    // `cardPath`: the card's file, relative to its root.
    static FileCardLink resolve(const QUrl& url, const std::string& cardPath);
    bool operator==(const FileCardLink&) const = default;
};

}  // namespace tolvan::ui
