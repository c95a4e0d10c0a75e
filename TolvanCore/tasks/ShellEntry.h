#pragma once
// One runnable task of a project folder, as task discovery lists it. An
// in-memory record: it has no file or wire form.

#include <optional>
#include <string>

namespace tolvan {

struct ShellEntry {
    std::string command;                // ready for a POSIX shell
    std::string name;                   // the task's own name, unquoted
    std::string source;                 // where it comes from, e.g. "package.json · npm"
    std::string file;                   // the manifest's name in its folder
    std::optional<int> line;            // defining line, from 1
    std::optional<std::string> detail;  // a second line to show
    std::string ecosystem;              // set by the scan

    bool operator==(const ShellEntry&) const = default;
};

}  // namespace tolvan
