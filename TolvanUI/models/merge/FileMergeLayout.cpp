/*
 * Derives the merge window's texts, row kinds and tints from a session or one of its parts,
 * holding no state of its own, so a caller asks again after the session changes. rowKind decides
 * whether a clean part is folded; foldedHead, foldText and foldedTail then split the same lines
 * into a start, a count and an end. Line breaks are part of the lines, so joining adds none, and
 * shown strips the last one for display.
 */
#include "TolvanUI/models/merge/FileMergeLayout.h"

#include <algorithm>

#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {
namespace {

using Pick = FileMergeSession::Pick;

// Joins the lines from `from` up to but not including `to`; a `to` past the end stops at the last
// line, so callers need not check a short part.
QString fileMergeLayoutJoined(const TextMerge::Lines& lines, std::size_t from, std::size_t to) {
    std::string joined;
    for (std::size_t i = from; i < to && i < lines.size(); ++i) joined += lines[i];
    return QString::fromStdString(joined);
}

// Returns a reference into `part`, so the part must outlive its use; a conflict has no clean lines
// and gets a shared empty list instead.
const TextMerge::Lines& fileMergeLayoutLines(const FileMergeSession::Part& part) {
    static const TextMerge::Lines none;
    const TextMerge::Lines* lines = part.chunk.cleanLines();
    return lines ? *lines : none;
}

}  // namespace

QString FileMergeLayout::summary(int conflicts, int open) {
    QString text =
        conflicts == 1 ? QStringLiteral("1 conflict") : QString::number(conflicts) + QStringLiteral(" conflicts");
    if (open > 0) text += QStringLiteral(", ") + QString::number(open) + QStringLiteral(" to pick");
    else text += QStringLiteral(", all picked");
    return text;
}

QString FileMergeLayout::summary(const FileMergeSession& session) {
    return summary(static_cast<int>(session.conflictIDs().size()), session.openCount());
}

FileMergeLayout::RowKind FileMergeLayout::rowKind(const FileMergeSession::Part& part, bool expanded) {
    if (part.isConflict()) return RowKind::Conflict;
    // 10 lines stay whole; 11 fold into 3 shown, 5 hidden and 3 shown, so the head and tail of a
    // folded row never overlap.
    if (!expanded && fileMergeLayoutLines(part).size() > static_cast<std::size_t>(kFoldAbove)) return RowKind::Folded;
    return RowKind::Clean;
}

FileMergeLayout::PickLook FileMergeLayout::look(Pick pick) {
    switch (pick) {
        case Pick::Open: return {Tint::Open, Tint::Open, Tint::Open, std::nullopt};
        case Pick::Yours: return {Tint::Take, Tint::Take, Tint::Drop, Pick::Yours};
        case Pick::Disk: return {Tint::Drop, Tint::Take, Tint::Take, Pick::Disk};
        case Pick::Both: return {Tint::Take, Tint::Take, Tint::Take, Pick::Both};
        // Typed text is neither side, so only the result column is tinted as taken and no take
        // button is selected.
        case Pick::Typed: return {Tint::Open, Tint::Take, Tint::Open, std::nullopt};
    }
    return {};
}

QString FileMergeLayout::foldedHead(const FileMergeSession::Part& part) {
    return shown(fileMergeLayoutJoined(fileMergeLayoutLines(part), 0, kFoldEdge));
}

QString FileMergeLayout::foldedTail(const FileMergeSession::Part& part) {
    const TextMerge::Lines& lines = fileMergeLayoutLines(part);
    // The size is unsigned, so subtracting from fewer than 3 lines would wrap to a huge index; a
    // short part starts at 0 instead.
    const std::size_t from = lines.size() > static_cast<std::size_t>(kFoldEdge) ? lines.size() - kFoldEdge : 0;
    return shown(fileMergeLayoutJoined(lines, from, lines.size()));
}

QString FileMergeLayout::foldText(const FileMergeSession::Part& part) {
    const int hidden = std::max(0, static_cast<int>(fileMergeLayoutLines(part).size()) - 2 * kFoldEdge);
    return QStringLiteral("··· %1 unchanged lines").arg(hidden);
}

QString FileMergeLayout::conflictTitle(const FileMergeSession& session, int id) {
    const std::vector<int> ids = session.conflictIDs();
    const auto at = std::find(ids.begin(), ids.end(), id);
    // With conflict ids 1, 3 and 5, id 3 gives "Conflict 2 of 3"; an id that is no conflict gets
    // position 0.
    const int position = at == ids.end() ? 0 : static_cast<int>(at - ids.begin()) + 1;
    return QStringLiteral("Conflict %1 of %2").arg(position).arg(ids.size());
}

QString FileMergeLayout::applyHelp(bool enabled) {
    if (!enabled) return QStringLiteral("Pick a side for every conflict first.");
    return QStringLiteral("Put the result into the card (") + applyKeyText() + QStringLiteral(").");
}

QString FileMergeLayout::applyKeyText() {
    return KeyText::chord(KeyChord("return", KeyModifiers{KeyModifier::Command}));
}

QString FileMergeLayout::previousKeyText() {
    return KeyText::chord(KeyChord("up", KeyModifiers{KeyModifier::Option, KeyModifier::Command}));
}

QString FileMergeLayout::nextKeyText() {
    return KeyText::chord(KeyChord("down", KeyModifiers{KeyModifier::Option, KeyModifier::Command}));
}

QString FileMergeLayout::shown(const QString& text) {
    // Only one break goes: "a\n\n" shows as "a\n", which keeps a blank last line visible.
    return text.endsWith(QLatin1Char('\n')) ? text.left(text.size() - 1) : text;
}

QString FileMergeLayout::footerNote() {
    return QStringLiteral("The result goes into the card unsaved. A save writes it over the disk version shown here.");
}

EditorFontChoices FileMergeLayout::font(const Prefs& prefs) {
    // The stored size is kept within 9...24 when read, so one point less
    // lands within 8...23; an unset or zero size reads as 13 and gives 12.
    return EditorFontChoices::current(prefs).adjusted(-1);
}

}  // namespace tolvan::ui
