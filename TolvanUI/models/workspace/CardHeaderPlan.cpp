/*
 * Reads the workspace and one card into a plain value the header can be drawn from, and carries
 * out the clicks on its buttons. `of` changes nothing; the functions in CardHeaderActions change
 * the card or the workspace, after which a plan built earlier is out of date. Buttons that do not
 * apply keep their default of not shown.
 */
#include "TolvanUI/models/workspace/CardHeaderPlan.h"

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/workspace/CardClosing.h"
#include "TolvanUI/models/scope/workspace/DeckWorkspace.h"

namespace tolvan::ui {
namespace {

// " (Ctrl+D)" or nothing when the command has no key.
QString headerKey(const char* command) {
    // The leading space belongs to the result, so a tip reads "Unflag (Ctrl+D)." with a key and
    // "Unflag." without one.
    const QString key = KeyText::command(command);
    return key.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(key);
}

// The last `separator` with at least one character on either side, or -1.
qsizetype countingSeparator(const QString& title, const QString& separator) {
    // Just the last occurrence is tested: "a → b → " gives -1, although its first arrow has text
    // on both sides.
    const qsizetype at = title.lastIndexOf(separator);
    if (at <= 0 || at + separator.size() >= title.size()) return -1;
    return at;
}

}  // namespace

CardHeaderPlan CardHeaderPlan::of(const DeckWorkspace& workspace, const WorkspaceCard& card, bool fills, bool rounded,
                                  bool windowActive) {
    CardHeaderPlan plan;
    const Uuid id = card.id();
    const auto active = workspace.activeCard();
    plan.isActive = active && active->id() == id;
    plan.isSplit = workspace.splitId() == id;
    // A card that fills the column with no split beside it gets no outline, as there is no second
    // card to tell it from.
    plan.showsActive = windowActive && plan.isActive && (!fills || workspace.splitId().has_value());
    // Flush takes all four conditions; the header height and padding below follow from it.
    plan.isFlush = !rounded && fills && workspace.focusMode() && !workspace.splitId();
    plan.cornerRadius = rounded ? 9 : 0;
    plan.headerHeight = plan.isFlush ? 30 : 34;
    plan.headerPadding = plan.isFlush ? 12 : 10;
    const CardKind kind = card.model().kind();
    plan.monospacedTitle = kind != CardKind::Sql && kind != CardKind::Note;

    const QString flagKey = headerKey("card.flag");
    plan.flag = card.flagged()
                    ? HeaderButton{true, QStringLiteral("flag.fill"), QStringLiteral("Unflag%1.").arg(flagKey)}
                    : HeaderButton{true, QStringLiteral("flag"),
                                   QStringLiteral("Flag: Mark this card as important%1.").arg(flagKey)};
    const QString splitKey = headerKey("card.split");
    // A split needs another card to stand beside, so with a single card the button stays hidden.
    if (workspace.cards().size() >= 2)
        plan.split = plan.isSplit ? HeaderButton{true, QStringLiteral("rectangle.lefthalf.inset.filled"),
                                                 QStringLiteral("Back to the left column%1.").arg(splitKey)}
                                  : HeaderButton{true, QStringLiteral("rectangle.righthalf.inset.filled"),
                                                 QStringLiteral("Open in split%1.").arg(splitKey)};
    const QString focusKey = headerKey("card.focusStack");
    // The split card gets no focus button; it has its own column beside whatever fills the main
    // one.
    if (!plan.isSplit)
        plan.focus = fills && workspace.focusMode()
                         ? HeaderButton{true, QStringLiteral("arrow.down.right.and.arrow.up.left"),
                                        QStringLiteral("Back to the stack%1.").arg(focusKey)}
                         : HeaderButton{true, QStringLiteral("arrow.up.left.and.arrow.down.right"),
                                        QStringLiteral("Focus%1.").arg(focusKey)};
    plan.close = HeaderButton{true, QStringLiteral("xmark"), QStringLiteral("Close (Ctrl+W).")};

    if (const auto& origin = card.origin()) {
        OriginChip chip;
        chip.label = QString::fromStdString(origin->label);
        // An origin card without a number in the workspace counts as closed: the chip keeps its
        // label, but goesTo stays empty.
        if (const auto n = workspace.number(origin->card)) {
            chip.toolTip = QStringLiteral("Opened from card %1.").arg(*n);
            chip.goesTo = origin->card;
        } else {
            chip.toolTip = QStringLiteral("Opened from card (closed).");
        }
        plan.origin = chip;
    }
    return plan;
}

std::optional<TitleSplit> CardHeaderPlan::splitTitle(const QString& title) {
    // The arrow is tried before " vs ", so "a vs b → c" splits into "a vs b" and " → c". The tail
    // keeps its separator, so head and tail joined give the title back.
    for (const QString& separator : {QStringLiteral(" → "), QStringLiteral(" vs ")}) {
        const qsizetype at = countingSeparator(title, separator);
        if (at >= 0) return TitleSplit{title.left(at), title.mid(at)};
    }
    return std::nullopt;
}

namespace CardHeaderActions {

void toggleFlag(WorkspaceCard& card) { card.setFlagged(!card.flagged()); }

void toggleSplit(DeckWorkspace& workspace, const Uuid& id) {
    if (workspace.splitId() == id) workspace.setSplitId(std::nullopt);
    else workspace.split(id);
}

// The card is focused before the mode flips, so when focus mode turns on without a split, the
// column fills with this card and not the one focused before.
void toggleFocus(DeckWorkspace& workspace, const Uuid& id) {
    workspace.setFocusedId(id);
    workspace.setFocusMode(!workspace.focusMode());
}

void close(DeckWorkspace& workspace, const Uuid& id) { workspace.closing().closeCards({id}); }

// The chip is a snapshot and its origin may have closed since the plan was built, so the workspace
// is asked again at the click.
void followOrigin(DeckWorkspace& workspace, const OriginChip& chip) {
    // A chip whose origin card has closed leads nowhere.
    if (chip.goesTo && workspace.isOpen(*chip.goesTo)) workspace.setFocusedId(chip.goesTo);
}

}  // namespace CardHeaderActions
}  // namespace tolvan::ui
