#pragma once
// The texts of a project's other-devices section: the switches' titles and
// captions, the "Runs code" warning, the permissions a project's roots get
// through other projects, the read-only values shown in a window on another
// box, and the footers. A switch is stored as true or absent, never false.
// Pure; any thread.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/workspace/ProjectSharing.h"

namespace tolvan {
struct FileRoot;
struct Project;
}  // namespace tolvan

namespace tolvan::ui {

struct ProjectPermissions {
    using Switch = ProjectSharing::Switch;

    static constexpr const char* kHeader = "Other Devices";
    static constexpr const char* kRunsCode = "Runs code";
    static constexpr const char* kRunsCodeText =
        "Devices can run code on this computer as you, with your keys and logins.";
    static constexpr const char* kOwnFooter =
        "Discard, force push and removing a branch, worktree or stash stay on this computer.";
    static constexpr const char* kOtherFooter = "Switched on the computer, in Settings \u2192 Projects.";

    static QString title(Switch which);
    static QString caption(Switch which, const Project& project);
    static bool isOn(Switch which, const Project& project);
    // True when switched on; absent (never false) when switched off.
    static void set(Switch which, bool on, Project& project);
    // Git writes together with file edits, or shell commands.
    static bool runsCode(const Project& project);
    // "On" or "Off" for a window on another box.
    static QString value(Switch which, const Project& project);
    // "<root name>: <label> on, via <projects>", in the order of
    // ProjectSharing::inherited; a root that is not among `roots` by its id.
    static std::vector<QString> inheritedLines(const Project& project, const std::vector<Project>& projects,
                                               const std::vector<FileRoot>& roots);
};

}  // namespace tolvan::ui
