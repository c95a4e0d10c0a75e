#pragma once
// One changed file as its row in a file list shows it: the stage mark, the
// leading mark (viewed check, "?" for an untracked file, else the status
// letter), the name, the folder part on top-level rows, and the counts
// ("+12 −3", "New", "Binary"), with their colours, help texts, dimming and
// indent. The commit detail of the log card shows the same row without stage
// state or action. Plain value; any thread.

#include <optional>

#include <QString>

#include "TolvanCore/git/GitFileChange.h"
#include "TolvanUI/models/changes/StageState.h"
#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan::ui {

struct FileRow {
    static constexpr int kHeight = 22;

    // The stage mark's look for one state.
    struct StageMark {
        QString symbol;
        PaletteRole role = PaletteRole::Secondary;
        QString help;
        bool operator==(const StageMark&) const = default;
    };
    // What stands in the 14-pixel frame before the name: a symbol or a text.
    struct LeadingMark {
        QString symbol;  // "checkmark" for a viewed file; empty otherwise
        QString text;    // "?" or the status letter
        PaletteRole role = PaletteRole::Secondary;
        QString help;  // "Untracked file." for the "?"
        bool operator==(const LeadingMark&) const = default;
    };
    // The counts at the row's end: a word ("New", "Binary") or the two numbers.
    struct Counts {
        std::optional<QString> word;
        PaletteRole wordRole = PaletteRole::Secondary;
        QString added;    // "+12"
        QString removed;  // "−3" (a minus sign, U+2212)
        bool operator==(const Counts&) const = default;
    };

    GitFileChange file;
    int depth = 0;
    bool selected = false;
    bool viewed = false;
    std::optional<StageState> stage;  // none shows no stage mark and keeps no room for it
    bool stageAction = false;         // a click on the stage mark does something

    static StageMark stageMarkOf(StageState state);
    std::optional<StageMark> stageMark() const;
    LeadingMark leadingMark() const;
    // The path's last component.
    QString name() const;
    // The folder the file lies in, shown only on top-level rows; none at the
    // repository root and on nested rows (the folder rows say it there).
    std::optional<QString> folderPart() const;
    Counts counts() const;
    // The old path, " → " and the path for a rename or copy; else the path.
    QString toolTip() const;
    // Viewed files fade unless they are the selected one.
    double opacity() const { return viewed && !selected ? 0.5 : 1.0; }
    int leadingPadding() const { return depth * 12 + 10; }

    bool operator==(const FileRow&) const = default;
};

}  // namespace tolvan::ui
