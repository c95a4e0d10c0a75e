#pragma once
// The words of a diff card's header rows: the working-tree title's help, the
// counts of files, lines and commits, the merge-base switch, the rollback
// button's help and the titles of the More menu. Revisions are named by
// their labels ("working tree", "staged"). Pure; GUI thread or any.

#include <cstdint>
#include <optional>
#include <string>

#include <QString>

namespace tolvan::ui {

class DiffCardHeaderTexts {
public:
    DiffCardHeaderTexts() = delete;

    static constexpr int kCommitLimit = 250;  // the box lists at most this many commits of a range

    static QString workingTreeTitle();
    static QString workingTreeHelp(const std::string& repoID);
    // "1 file", else the number and " files".
    static QString files(std::int64_t count);
    // "+1,234" and "−56" with the user's digit grouping.
    static QString additions(std::int64_t count);
    static QString deletions(std::int64_t count);
    // "· 3 commits", "· 1 commit", "· 250+ commits".
    static QString commits(std::int64_t count);
    // The commit count shows once the commits are loaded (or kept from the
    // last range), and on a range to the working tree or the index only
    // when there are some.
    static bool showsCommits(bool loaded, bool kept, const std::string& to, std::int64_t count);
    static QString mergeBaseLabel(bool mergeBase);
    static QString mergeBaseHelp(bool mergeBase);
    // With a file named: "Rollback: Return a.c to HEAD, asks first (Ctrl+Alt+Z)."
    static QString rollbackHelp(const std::optional<std::string>& name, const QString& keyText);
    static QString moreHelp(bool rollbackAll);
    static QString logTitle(const std::string& to, bool workingTree);
    static QString reloadTitle(const std::string& to);
    static QString collapseAllTitle();
    // The row under the header of a working-tree card in a window that may not write Git.
    static QString noGitWritesNote();
};

}  // namespace tolvan::ui
