#pragma once
// The command-line link's file operations where no privilege is needed (the
// link under the user's home). Each change is made so that no one sees a
// half-done state and an existing link is never followed: a new link is made
// under a temporary name and renamed over the old one; a link is removed only
// after it has been moved aside and found to still point to this program.
// Any thread; plain calls on the file system.

#include <optional>
#include <string>

namespace tolvan::ui {

struct LinkReading {
    bool exists = false;                     // anything at the path (a link is not followed)
    std::optional<std::string> destination;  // the link's text, when it is a readable link
    bool operator==(const LinkReading&) const = default;
};

class LinkFiles {
public:
    static LinkReading read(const std::string& linkPath);
    // Whether the entry at `linkPath`, not a link itself, is the file
    // `program` names (the same file, by device and inode).
    static bool isProgram(const std::string& linkPath, const std::string& program);
    // Why `linkPath` may not be pointed at `target`, or none: the target must
    // be there, and neither it nor a link it passes through may be the link's
    // own path, which would make a loop of links once the link is made.
    static std::optional<std::string> refusal(const std::string& target, const std::string& linkPath);

    // `ln -sfn` without a window: makes the link's folder when missing, then
    // points `linkPath` at `target`. Answers the failure's text, or none;
    // a target `refusal` refuses is never linked.
    static std::optional<std::string> link(const std::string& target, const std::string& linkPath);

    enum class Removal { Removed, NotOurs, Missing, Failed };
    // Removes `linkPath` only when it is a link whose text is `target`. The
    // entry is first renamed aside, in one step, and checked there, so a link
    // that someone points elsewhere at the last moment is put back, never
    // deleted.
    static Removal unlinkIfPointsTo(const std::string& linkPath, const std::string& target, std::string& error);
};

}  // namespace tolvan::ui
