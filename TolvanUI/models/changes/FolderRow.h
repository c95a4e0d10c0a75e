#pragma once
// One folder of the changed-files tree as its row shows it: the fold
// chevron, the folder symbol, the name (several joined names keep their
// ends visible), a check once every file below is viewed, and the sums
// ("+40 −7"), dimmed when done. Plain value; any thread.

#include <cstdint>

#include <QString>

namespace tolvan::ui {

struct FolderRow {
    static constexpr int kHeight = 22;

    QString name;
    int depth = 0;
    std::int64_t additions = 0;
    std::int64_t deletions = 0;
    bool done = false;  // every file below is marked viewed
    bool collapsed = false;

    QString chevronSymbol() const;
    QString addedText() const;    // "+40", zeros too
    QString removedText() const;  // "−7" (a minus sign, U+2212)
    double opacity() const { return done ? 0.55 : 1.0; }
    int leadingPadding() const { return depth * 12 + 6; }

    bool operator==(const FolderRow&) const = default;
};

}  // namespace tolvan::ui
