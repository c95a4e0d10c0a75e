#pragma once
// How the box turns a root id into its folder for the services that run
// commands in roots (shell runs, compose stacks): a file root first (the file
// service lists plain folders and repositories alike), else a git checkout,
// which also knows a repository's worktrees ("<repo>--<name>"). Any thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvan {

class FileService;
class GitServices;

// The folder of a root id, or none when neither service knows it. Never
// throws: a service that fails counts as not knowing the id. The services are
// held weakly, so the lookup outlives neither.
std::function<std::optional<std::filesystem::path>(const std::string& rootId)> rootFolderLookup(
    std::weak_ptr<FileService> files, std::weak_ptr<GitServices> git);

}  // namespace tolvan
