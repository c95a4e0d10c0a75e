#pragma once
// What the grid's edit bar shows, read from the grid's editor: the warning
// strip while the card was changed or closed on another device, then either
// the edit strip (access badge, count or hint, error, spinner, buttons) or
// the strip that says why the grid cannot be edited. The view only draws
// this. Pure values; GUI thread for `from`.

#include <optional>

#include <QString>

#include "TolvanCore/db/DBAccess.h"

namespace tolvan::ui {

class GridEditor;

struct GridEditBarState {
    enum class Strip { None, Edit, Refusal };

    // The editor's facts the bar reads.
    struct Facts {
        DBAccess access = DBAccess::ReadOnly;
        bool canEdit = false;
        std::optional<QString> notEditableReason;
        bool staged = false;
        QString changesText;
        std::optional<QString> elsewhereText;
        std::optional<QString> error;
        bool saving = false;
        bool isActive = false;  // the host card is the workspace's active card
        bool operator==(const Facts&) const = default;
    };

    // The bar shows only while the grid can be edited or says why not; with
    // neither (a read-only connection) it has no strip at all.
    bool shown = false;
    std::optional<QString> warning;  // the other-device sentence
    Strip strip = Strip::None;
    QString refusal;  // Refusal only
    DBAccess access = DBAccess::ReadOnly;
    bool staged = false;  // tints the strip and shows the buttons
    QString countText;    // the hint while nothing is staged
    std::optional<QString> error;
    bool saving = false;  // spinner
    QString saveTitle;
    QString saveHelp;
    bool saveEnabled = true;
    // Both are off while a write runs: its statements are built from the
    // edits, and Revert would drop edits a preview is about to show.
    bool previewEnabled = true;
    bool revertEnabled = true;
    bool saveKeyBound = false;  // Ctrl+S saves, only in the active card

    static GridEditBarState make(const Facts& facts);
    static Facts facts(const GridEditor& editor, bool isActive);

    bool operator==(const GridEditBarState&) const = default;
};

}  // namespace tolvan::ui
