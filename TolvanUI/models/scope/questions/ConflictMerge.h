#pragma once
// The open merge window of a conflicted file: the merge being edited (shared
// with the window that edits it), the file's etag and text when it was read,
// the last failure, whether the file changed on disk since, whether the
// question to drop the merge shows, and a note when the file on disk holds
// no conflict markers any more (resolved outside the window, perhaps).
// Plain value; GUI thread only.

#include <memory>
#include <optional>
#include <string>

namespace tolvan::ui {

class FileMergeSession;

struct ConflictMerge {
    std::string checkout;
    std::string path;
    std::shared_ptr<FileMergeSession> session;
    std::optional<std::string> etag;
    std::string opened;
    std::optional<std::string> error;
    bool changedOnDisk = false;
    bool askCancel = false;
    std::optional<std::string> diskNote;

    std::string id() const { return checkout + ":" + path; }
    bool operator==(const ConflictMerge&) const = default;
};

}  // namespace tolvan::ui
