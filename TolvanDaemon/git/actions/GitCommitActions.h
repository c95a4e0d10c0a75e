#pragma once
// Commits, the last commit message, remote information, and the sides and
// resolution of a conflicted path, over the checkouts; a commit that asks to
// push pushes through the remote actions.
// Thread-safe and not serialised, like the checkouts it stands on; no lock
// of this object is held while git runs.

#include <string>

namespace tolvan {

class GitCheckouts;
class GitRemoteActions;
struct GitActionResult;
struct GitCommitRequest;
struct GitConflict;
struct GitRemoteInfo;
struct GitResolveRequest;

class GitCommitActions {
public:
    GitCommitActions(GitCheckouts& checkouts, GitRemoteActions& remote) : checkouts_(checkouts), remote_(remote) {}
    GitCommitActions(const GitCommitActions&) = delete;
    GitCommitActions& operator=(const GitCommitActions&) = delete;

    GitActionResult commit(const std::string& checkout, const GitCommitRequest& request);
    std::string lastMessage(const std::string& checkout);
    GitRemoteInfo remoteInfo(const std::string& checkout);
    GitConflict conflict(const std::string& checkout, const std::string& path);
    GitActionResult resolve(const std::string& checkout, const GitResolveRequest& request);

private:
    GitCheckouts& checkouts_;
    GitRemoteActions& remote_;
};

}  // namespace tolvan
