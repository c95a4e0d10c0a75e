#pragma once
// What the merge window shows of a session, as plain data: the summary, the
// kind of row each part gets (long clean runs are folded), the tints and
// the selected take button of a conflict by its pick, the texts of its
// buttons and the mono font it draws parts in. Pure functions; any thread,
// except `font`, which reads Prefs on the GUI thread.

#include <optional>

#include <QString>

#include "TolvanUI/models/merge/FileMergeSession.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"

namespace tolvan::ui {

class Prefs;

class FileMergeLayout {
public:
    // Clean parts of more lines than this fold to their first and last lines.
    static constexpr int kFoldAbove = 10;
    static constexpr int kFoldEdge = 3;

    enum class RowKind { Conflict, Folded, Clean };
    // The background a column takes: none, the open amber, or the tint of
    // a side that is taken or dropped.
    enum class Tint { None, Open, Take, Drop };

    struct PickLook {
        Tint left = Tint::None;
        Tint result = Tint::None;
        Tint right = Tint::None;
        // The take button shown as selected; typed text selects none.
        std::optional<FileMergeSession::Pick> selected;
        bool operator==(const PickLook&) const = default;
    };

    // "3 conflicts, 2 to pick", "1 conflict, all picked".
    static QString summary(int conflicts, int open);
    static QString summary(const FileMergeSession& session);
    static RowKind rowKind(const FileMergeSession::Part& part, bool expanded);
    static PickLook look(FileMergeSession::Pick pick);
    // The part's lines that a folded row shows before and after its fold.
    static QString foldedHead(const FileMergeSession::Part& part);
    static QString foldedTail(const FileMergeSession::Part& part);
    static QString foldText(const FileMergeSession::Part& part);
    // "Conflict 2 of 3", counted from 1 among the session's conflicts.
    static QString conflictTitle(const FileMergeSession& session, int id);
    static QString takeTitle(const QString& shortLabel) { return QStringLiteral("Take ") + shortLabel; }
    static QString applyHelp(bool enabled);
    static QString applyKeyText();
    static QString previousKeyText();
    static QString nextKeyText();
    // How editors and side columns show a text: without one trailing "\n".
    static QString shown(const QString& text);
    static QString footerNote();
    // The stored editor font, one point smaller, kept within 8...23.
    static EditorFontChoices font(const Prefs& prefs);
};

}  // namespace tolvan::ui
