#pragma once
// The two text rules between what the user reads and types in a range field
// and what the box is given: a typed ref normalised (the pseudo refs' labels
// and wire texts both name them), and a range put in words ("working tree vs
// HEAD", "topic → main"). Pure; any thread.

#include <QString>

namespace tolvan::ui {

class RefText {
public:
    // Spaces (any space separator) and tabs trimmed at both ends, line breaks
    // kept; then "working tree" or "WORKTREE" gives "WORKTREE" and "staged" or
    // "INDEX" gives "INDEX", exactly and case-sensitively; any other text is
    // passed on as it is, for the box to judge.
    static QString normalizedRef(const QString& typed);
    // "working tree" for exactly "WORKTREE", "staged" for exactly "INDEX",
    // the text itself otherwise.
    static QString label(const QString& ref);
    // The label of `to`, " → " with the merge base or " vs " without, and
    // the label of `from`.
    static QString rangeLabel(const QString& from, const QString& to, bool mergeBase);
    // " → " or " vs ", with its blanks.
    static QString rangeSeparator(bool mergeBase);
    // The ref names a commit's parent or ancestor by a mark at its end
    // ("<hash>^", "main^2", "HEAD~3"): its end, not its start, tells it from
    // the commit it counts from, so a field too narrow for it shows its end.
    static bool endsWithAncestorMark(const QString& ref);
};

}  // namespace tolvan::ui
