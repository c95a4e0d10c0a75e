#pragma once
// The words of a changes card's conflict panel: the file's name, its title
// with the number of conflict markers its loaded diff holds, the labels of
// the two sides, the note where the window may not resolve, and the texts
// of the question before one side is taken for the whole file. Pure; any
// thread.

#include <optional>
#include <string>

#include <QString>

#include "TolvanCore/git/status/GitConflictKind.h"
#include "TolvanCore/git/status/GitConflictSide.h"

namespace tolvan {
struct GitConflict;
struct GitFileDiff;
}  // namespace tolvan

namespace tolvan::ui {

class ConflictPanelText {
public:
    static constexpr const char* kMarker = "<<<<<<<";
    static constexpr const char* kExplanation =
        "Both sides changed it. Pick what stays in the merge window, line by line.";
    static constexpr const char* kNoResolveNote = "Resolve it on the computer. Git writes are computer only for now.";
    static constexpr const char* kMergeWindow = "Resolve in the Merge Window\u2026";
    static constexpr const char* kShowMarkers = "Show the Markers";
    static constexpr const char* kCancel = "Cancel";

    // What the conflict is, as git's status names it (both sides changed it
    // when git says nothing more) and how to resolve it: line by line in the
    // merge window, or, where the window may resolve, for a path one side
    // deleted or never had, which take keeps it and which deletes it.
    static QString explanation(const std::optional<GitConflictKind>& kind, bool canResolve);
    // The last component of the path.
    static QString fileName(const std::string& path);
    // The context and added lines that begin with seven "<"; none when the
    // diff is not loaded or holds no such line.
    static std::optional<int> markerCount(const GitFileDiff* diff);
    // "main.c: 3 conflicts", "main.c: 1 conflict", or "main.c is conflicted"
    // while the count is unknown.
    static QString title(const std::string& path, const GitFileDiff* diff);
    // The box's phrase for the side, or "…" while the sides are not loaded.
    static QString sideLabel(const GitConflict* conflict, GitConflictSide side);
    // "Take Ours…" / "Take Theirs…": the buttons that ask first.
    static QString takeButton(GitConflictSide side);
    // The question: "Take ours for main.c?", its destructive button "Take
    // Ours", and what taking the side loses.
    static QString confirmTitle(const std::string& path, GitConflictSide side);
    static QString confirmButton(GitConflictSide side);
    static QString confirmMessage(const GitConflict* conflict, GitConflictSide side);
};

}  // namespace tolvan::ui
