/*
 * Builds a callable that asks two services in turn for a root id's folder and takes the first
 * answer.
 */
#include "TolvanDaemon/box/RootFolderLookup.h"

#include <exception>
#include <utility>
#include <vector>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/git/actions/GitServices.h"

namespace tolvan {

std::function<std::optional<std::filesystem::path>(const std::string& rootId)> rootFolderLookup(
    std::weak_ptr<FileService> files, std::weak_ptr<GitServices> git) {
    return [files = std::move(files),
            git = std::move(git)](const std::string& rootId) -> std::optional<std::filesystem::path> {
        // Locked afresh on each call and held for this block only; a service already destroyed
        // gives null here and is skipped.
        if (const auto service = files.lock()) {
            try {
                for (const FileRoot& root : service->roots())
                    if (root.id == rootId) return std::filesystem::path(root.path);
            } catch (const std::exception&) {
                // An unreadable root list still leaves the checkouts to ask.
            }
        }
        // Reached when the file service is gone, failed or has no such id, so an id known to both
        // gets the file root's path.
        if (const auto service = git.lock()) {
            try {
                return std::filesystem::path(service->checkouts().checkout(rootId).path);
            } catch (const std::exception&) {
                // Unknown repository or worktree, or git could not list them.
            }
        }
        return std::nullopt;
    };
}

}  // namespace tolvan
