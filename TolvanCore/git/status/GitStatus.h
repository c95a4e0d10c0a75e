#pragma once
// The status of one checkout: its branch against the upstream, every changed
// path, and the operation in progress. Plain value; the lists below are
// derived on each call.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/git/status/GitOperation.h"
#include "TolvanCore/git/status/GitStatusEntry.h"

namespace tolvan {

struct GitStatus {
    std::optional<std::string> branch;
    std::optional<std::string> head;      // the commit the checkout stands on
    std::optional<std::string> upstream;  // as git names it ("origin/main")
    std::optional<std::int64_t> ahead;
    std::optional<std::int64_t> behind;
    std::vector<GitStatusEntry> entries;  // in the parser's order
    std::optional<GitOperation> operation;
    std::optional<bool> localDriversOff;                  // read without the repository's own drivers
    std::optional<std::vector<std::string>> nestedRepos;  // repositories inside the checkout
    // A detached HEAD as git's status names it, by the tag or branch it was
    // checked out from: "at" while HEAD is still there ("HEAD detached at
    // v3.0.0"), "from" once it moved on. None when git would name a commit.
    std::optional<std::string> detachedAt;
    std::optional<std::string> detachedFrom;
    // The commit an interactive rebase stopped at for editing, while it waits
    // there: the one to amend.
    std::optional<std::string> editStop;
    // What a bisect in progress started from, as git's BISECT_START names it
    // (a branch, or the commit of a detached HEAD): git's status says "You
    // are currently bisecting" until `git bisect reset`.
    std::optional<std::string> bisectStart;

    // The entries with a staged change, an unstaged change, untracked or
    // conflicted, in the order of `entries`; one entry may be in several.
    std::vector<GitStatusEntry> staged() const;
    std::vector<GitStatusEntry> unstaged() const;
    std::vector<GitStatusEntry> untracked() const;
    std::vector<GitStatusEntry> conflicted() const;

    // The upstream is a branch of another name: `upstream` does not end with
    // "/" and `branch`. The tracked values are then none, so counts are shown
    // only against an upstream of the same name.
    bool tracksOtherBranch() const;
    std::optional<std::string> trackedUpstream() const;
    std::optional<std::int64_t> trackedAhead() const;
    std::optional<std::int64_t> trackedBehind() const;

    // The entries with an unstaged change that are not conflicted: git
    // lists a conflicted path once, under its unmerged paths, though the
    // working tree differs from the index there too.
    std::size_t modifiedCount() const;

    // Tracked entries with a staged or unstaged change or a conflict;
    // untracked files never count.
    std::int64_t uncommittedCount() const;

    bool operator==(const GitStatus&) const = default;
};

void to_json(nlohmann::json& j, const GitStatus& v);
void from_json(const nlohmann::json& j, GitStatus& v);
// Its compact JSON text, as dumping to_json's value gives it, written directly.
void appendJsonText(std::string& out, const GitStatus& v);
// The same text in parts that, sent one after another, are those bytes: a
// long entry list is written on several threads and never joined.
std::vector<std::string> jsonTextParts(const GitStatus& v);

}  // namespace tolvan
