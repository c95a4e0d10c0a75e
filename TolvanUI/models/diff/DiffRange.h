#pragma once
// What a diff card's range is, read from its two ends as they are now: the
// changes of a checkout (HEAD to the working tree), one commit, a range of
// two fixed commits, a range without commits of its own; and the card's
// title. Commit hashes are recognised by the one rule the box uses too
// (isCommitHash: 7 to 64 hexadecimal digits). Pure; any thread.

#include <string>
#include <string_view>

#include <QString>

namespace tolvan::ui {

class DiffRange {
public:
    static constexpr const char* kHead = "HEAD";
    static constexpr const char* kWorktree = "WORKTREE";
    static constexpr const char* kIndex = "INDEX";

    // from "HEAD" to "WORKTREE".
    static bool isWorkingTree(std::string_view from, std::string_view to);
    // from is `to` followed by "^", and `to` is a commit hash.
    static bool isSingleCommit(std::string_view from, std::string_view to);
    // `from` (one trailing "^" removed) and `to` are commit hashes: a range
    // that cannot change.
    static bool isCommitDiff(std::string_view from, std::string_view to);
    // To the working tree or the index from HEAD, or from either of them.
    static bool hasNoCommits(std::string_view from, std::string_view to);
    // "WORKTREE" or "INDEX".
    static bool isPseudo(std::string_view ref);

    // The part of a checkout id after its first "--", or all of it.
    static std::string checkoutName(std::string_view repoID);
    // "Commit " and 8 characters of the hash; "Changes · " and the
    // checkout's name; a worktree's name against a base; else the range
    // in words.
    static QString title(std::string_view repoID, std::string_view from, std::string_view to, bool mergeBase);
};

}  // namespace tolvan::ui
