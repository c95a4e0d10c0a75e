#pragma once
// The patch area's values as the diff card holds them: the layout, a file's
// patch state, its patch source, its whole text for revealing context, the
// built documents, the pane's scroll anchor and what the patch view reports.
// Minimal stand-ins with the patch area's own names and fields: the card
// stores and compares them and never looks inside a document, so the patch
// area's full types take their place without a change to the card. Plain
// values; any thread.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TolvanCore/gitactions/GitStageCommand.h"
#include "TolvanCore/gitdiff/GitFileChange.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"

namespace tolvan::ui {
// Kept apart from the patch area's own types of the same names until they
// take these places.
inline namespace diffstandins {

enum class PatchLayout { Unified, Split };

// "unified" or "split".
inline const char* patchLayoutName(PatchLayout layout) { return layout == PatchLayout::Unified ? "unified" : "split"; }

// Collapsed hunks, context revealed per gap (downwards and upwards) and the
// hunk actions offered.
struct PatchState {
    std::set<int> collapsed;
    std::map<int, int> down;
    std::map<int, int> up;
    std::vector<GitStageCommand> hunkActions;
    bool operator==(const PatchState&) const = default;
};

// A file's diff with what colours and marks it (tokens and word ranges).
struct PatchSource {
    GitFileDiff file;
    GitFileChange::Status status = GitFileChange::Status::Modified;
    bool operator==(const PatchSource&) const = default;
};

// A file's whole text at the range's head, split into lines.
struct ContextFile {
    std::vector<std::string> lines;
    bool operator==(const ContextFile&) const = default;
};

// One laid-out document: the unified one, or the old or new side of a split.
struct PatchDocument {
    enum class Side { Unified, Old, New };
    Side side = Side::Unified;
    std::string label;  // what it was built from, as the builder says it
    bool operator==(const PatchDocument&) const = default;
};

// Where the patch pane stood in a file.
struct PatchAnchor {
    std::vector<std::string> rows;
    double offset = 0;
    bool operator==(const PatchAnchor&) const = default;
};

// What the patch view reports.
struct PatchAction {
    enum class Kind { Toggle, Reveal, Hunk, Menu };
    Kind kind = Kind::Toggle;
    int hunk = 0;
    int gap = 0;
    int down = 0;
    int up = 0;
    GitStageCommand command = GitStageCommand::Stage;

    static PatchAction toggle(int hunk) { return {Kind::Toggle, hunk}; }
    static PatchAction reveal(int gap, int down, int up) { return {Kind::Reveal, 0, gap, down, up}; }
    static PatchAction stage(GitStageCommand command, int hunk) { return {Kind::Hunk, hunk, 0, 0, 0, command}; }
    static PatchAction menu(int hunk) { return {Kind::Menu, hunk}; }
    bool operator==(const PatchAction&) const = default;
};

}  // namespace diffstandins
}  // namespace tolvan::ui
