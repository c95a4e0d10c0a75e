#pragma once
// What the window's Git sheets say: the new branch sheet (its places, the
// start point it shows and sends, its footer), the stash sheet and the copy
// of ignored files into a new worktree. Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

namespace tolvan {
struct GitIgnoredFiles;
}

namespace tolvan::ui {

// Where a new branch goes, in the order the sheet offers them.
enum class NewBranchPlace { Here, Worktree, Only };

class GitSheetTexts {
public:
    // The text with spaces and tabs (only those) trimmed at both ends.
    static QString trimmedBlanks(const QString& text);

    static QString newBranchTitle(const QString& target) { return QStringLiteral("New Branch in ") + target; }
    static QString placeTitle(NewBranchPlace place);
    // A new worktree only on the window's own box.
    static std::vector<NewBranchPlace> placesOffered(bool ownBox);
    // The From field as the footer shows it ("HEAD" when blank) and as it is
    // sent (none when blank).
    static QString startPointShown(const QString& from);
    static std::optional<std::string> startPointSent(const QString& from);
    static QString newBranchFooter(NewBranchPlace place, const QString& from, const QString& target);

    static QString stashTitle(const QString& target) { return QStringLiteral("Stash Changes in ") + target; }
    static constexpr const char* kStashFooter =
        "Everything uncommitted, untracked files too. It comes back from "
        "Stashes.";

    static QString copyIgnoredTitle(const std::string& worktree);
    static QString copyIgnoredExplanation(const GitIgnoredFiles& offer);
    // "Copy 1 File", else "Copy <n> Files".
    static QString copyButtonTitle(std::size_t picked);
    // A file size as the file manager writes it: bytes below 1,000, then
    // kB, MB, GB in steps of 1,000.
    static QString fileSize(std::int64_t bytes);
};

}  // namespace tolvan::ui
