#pragma once
// Project task discovery: from the names in one folder and the texts of the
// manifests among them, the tasks a developer usually runs there (npm
// scripts, make targets, just recipes, cargo builds, pytest, ...) across 14
// ecosystems. Pure: it opens no file and starts no process; the caller lists
// the folder, reads the files filesToRead names and hands names and texts
// over. Never fails: what it cannot use it passes over. Any thread.

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/tasks/ShellEntry.h"

namespace tolvan {

struct ShellEcosystem {
    using Lister = std::function<std::vector<ShellEntry>(const std::string& file, std::string_view text,
                                                         const std::set<std::string>& names)>;
    std::string id;
    std::vector<std::string> manifests;  // in the order they are tried
    bool reads = false;                  // the lister needs the manifest's text
    Lister list;
    std::string title;  // what its scripts are grouped under ("" the id itself)
};

struct ShellEcosystems {
    // Manifests over this many UTF-8 bytes are not listed.
    static constexpr std::size_t kMaxBytes = 524288;

    // The 14 ecosystems in their fixed order, which is the order of a scan's
    // output and decides which of two equal commands is kept.
    static const std::vector<ShellEcosystem>& all();
    // Every manifest name of every ecosystem.
    static const std::set<std::string>& manifests();

    // The manifests present in `names` whose text a scan needs, in table and
    // manifest order.
    static std::vector<std::string> filesToRead(const std::set<std::string>& names);
    // Every task of the folder, each command once (the first wins).
    static std::vector<ShellEntry> scan(const std::map<std::string, std::string>& texts,
                                        const std::set<std::string>& names);
    // The tasks of one manifest whose text the caller holds (an open file),
    // from every ecosystem that lists the name; equal commands are kept.
    static std::vector<ShellEntry> entries(const std::string& file, std::string_view text,
                                           const std::set<std::string>& names);
};

// The text unchanged when it is not empty and holds only letters, marks and
// digits of any script and ":-_./@+=,"; else single-quoted for a POSIX shell.
std::string shellQuoted(std::string_view text);

}  // namespace tolvan
