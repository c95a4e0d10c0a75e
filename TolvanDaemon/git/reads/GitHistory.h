#pragma once
// A checkout's refs and history: the ref list, pages of the log and one
// commit in full.
//
// Thread-safe and not serialised: requests call members concurrently. The
// only state is the kept order of long logs (GitLogPages), which guards
// itself; no lock is held while git runs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/log/GitCommitDetail.h"
#include "TolvanCore/git/log/GitLogResponse.h"
#include "TolvanDaemon/git/reads/GitLogPages.h"

namespace tolvan {

class GitCheckouts;

class GitHistory {
public:
    explicit GitHistory(GitCheckouts& checkouts) : checkouts_(checkouts) {}
    GitHistory(const GitHistory&) = delete;
    GitHistory& operator=(const GitHistory&) = delete;

    // Branches, remote branches and tags, most recently committed first;
    // remote "HEAD" aliases are left out.
    std::vector<GitRef> refs(const std::string& checkout);
    // One record of the ref list's format; none for a record of another
    // shape or a remote's HEAD alias.
    static std::optional<GitRef> parseRef(std::string_view record);
    // The upstream of a local branch when it is not the remote branch of the
    // same name.
    static std::optional<std::string> otherUpstream(std::string_view branch, std::string_view remoteRef,
                                                    std::string_view upstream);
    // "WORKTREE" and "INDEX" read the history of HEAD; the limit is kept to
    // 1...5000; message and author match as plain text, any case; `skip`
    // (negative counts as 0) leaves out that many of the newest commits,
    // `after` (a full hash) every commit up to that one. A page after the
    // first is read from the log's kept order and carries the log's total.
    GitLogResponse log(const std::string& checkout, const std::string& ref, std::int64_t limit,
                       const std::optional<std::string>& path, const std::optional<std::string>& query,
                       const std::optional<std::string>& author, std::int64_t skip = 0,
                       const std::optional<std::string>& after = std::nullopt);
    GitCommitDetail commitDetail(const std::string& checkout, const std::string& hash);

private:
    GitCheckouts& checkouts_;
    GitLogPages logPages_;
};

}  // namespace tolvan
