#pragma once
// The words of a changes card's status line and of its Rollback All item:
// the coloured counts of a checkout's status in a long and a compact form,
// the tool tip that explains the branch (what it tracks, how far ahead or
// behind, a tracking branch of another name, nested repositories left out
// of the list), and the item's title by how many files it would roll back.
// Pure; any thread.

#include <cstddef>
#include <vector>

#include <QString>

#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan {
struct GitStatus;
}

namespace tolvan::ui {

class StatusCountsText {
public:
    struct Item {
        QString text;
        PaletteRole color = PaletteRole::Secondary;
        bool operator==(const Item&) const = default;
    };

    static constexpr int kLongSpacing = 6;
    static constexpr int kCompactSpacing = 4;
    static constexpr int kNestedShown = 5;

    // The separator, then "2 conflicted", "3 modified", "1 untracked",
    // "4 staged" for the counts of at least one (compact: "2U", "3M", "1?",
    // "4S"), then "Clean" when the status lists no entry.
    static std::vector<Item> items(const GitStatus& status, bool compact);
    // Lines joined with line breaks: the branch or a detached HEAD, the
    // upstream with its ahead and behind counts, a note when the upstream
    // is a branch of another name, and the nested repositories.
    static QString toolTip(const GitStatus& status);
    // "Rollback All…" for none; "Rollback All 2 Files…"; while the list is
    // filtered, "Rollback the 3 Filtered Files…".
    static QString rollbackAllTitle(std::size_t files, bool filtered);
};

}  // namespace tolvan::ui
