#pragma once
// Rules that look at several projects at once: which projects hold a member,
// and which switches a project's roots receive from other projects that hold
// the same roots. A root two projects hold is open to other devices when
// either allows it. Pure.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

struct Project;

struct ProjectSharing {
    enum class Kind { Repo, Folder, Connection };

    enum class Switch { FileEdits, GitWrites, Shell };
    static constexpr Switch kAllSwitches[] = {Switch::FileEdits, Switch::GitWrites, Switch::Shell};

    // "file edits", "git writes", "shell commands".
    static std::string_view label(Switch s);

    struct Inherited {
        std::string root;
        Switch switch_ = Switch::FileEdits;
        std::vector<std::string> via;  // names of the projects that open it

        // "<root>: <label> on, via <name>, <name>"
        std::string text() const;
        bool operator==(const Inherited&) const = default;
    };

    // The projects, in list order, whose member list of that kind holds the
    // id, leaving out the project whose id is `except`.
    static std::vector<Project> projects(std::string_view holding, Kind kind, const std::vector<Project>& in,
                                         const std::optional<std::string>& except = std::nullopt);

    // What the project's roots receive from the other projects of the list.
    static std::vector<Inherited> inherited(const Project& project, const std::vector<Project>& all);
};

}  // namespace tolvan
