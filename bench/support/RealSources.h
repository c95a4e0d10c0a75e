#pragma once
// Real source trees for the benches, made from Debian's source packages
// (installed by scripts/setup): each tarball is unpacked once into the
// cache folder, ${XDG_CACHE_HOME:-~/.cache}/tolvanbox/bench, and kept there
// between runs. Nothing of them enters the repository.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvan::bench {

// The cache folder the trees are unpacked into.
std::filesystem::path benchCache();

// Runs a program with its output thrown away; its exit status, or -1.
int runQuiet(std::vector<std::string> args);

// The newest "<prefix>*.tar.xz" in `folder`, unpacked (its top folder
// stripped) into `target`; none when there is no such tarball or the unpack
// fails. A target already complete is used as it is.
std::optional<std::filesystem::path> unpackedTarball(const std::filesystem::path& folder, const std::string& prefix,
                                                     const std::filesystem::path& target);

// A plain folder (no repository) of about 100,000 real files: the Linux
// kernel's sources from linux-source-6.1 beside glibc's; none without both
// packages.
std::optional<std::filesystem::path> realRoot();

// A repository of the real root's files, every one committed once: the real
// root's files linked (not copied) into "real-repo" in the cache folder,
// then `git init`, `git add` and `git commit` there, the first time only;
// none without the real root or when git fails.
std::optional<std::filesystem::path> realRepository();

}  // namespace tolvan::bench
