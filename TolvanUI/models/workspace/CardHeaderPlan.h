#pragma once
// How one open card's frame and header look and what their buttons do: the
// active outline, the flush edge-to-edge look, the header's size, the flag,
// split, focus and close buttons with their help texts, the origin chip, and
// the split of a title into head and tail. The widgets draw exactly this.
// GUI thread (it reads the workspace and the card).

#include <optional>

#include <QString>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/cards/CardModel.h"

namespace tolvan::ui {

class DeckWorkspace;
class WorkspaceCard;

struct HeaderButton {
    bool shown = false;
    QString symbol;
    QString toolTip;
    bool operator==(const HeaderButton&) const = default;
};

struct OriginChip {
    QString label;
    QString toolTip;             // "Opened from card 2." or "Opened from card (closed)."
    std::optional<Uuid> goesTo;  // none while the origin card is closed: a click does nothing
    bool operator==(const OriginChip&) const = default;
};

// A title that reads "head → tail" or "head vs tail".
struct TitleSplit {
    QString head;
    QString tail;  // starts with the separator
    bool operator==(const TitleSplit&) const = default;
};

struct CardHeaderPlan {
    bool isActive = false;
    bool isSplit = false;
    bool showsActive = false;  // outlined as the active card
    bool isFlush = false;      // one focused square card, edge to edge
    int cornerRadius = 9;
    int headerHeight = 34;
    int headerPadding = 10;
    bool monospacedTitle = false;
    HeaderButton flag;
    HeaderButton split;
    HeaderButton focus;
    HeaderButton close;
    std::optional<OriginChip> origin;

    // `windowActive`: the window's controls are not inactive.
    static CardHeaderPlan of(const DeckWorkspace& workspace, const WorkspaceCard& card, bool fills, bool rounded,
                             bool windowActive);

    static std::optional<TitleSplit> splitTitle(const QString& title);
    // Whether a title without a split elides in the middle (paths) or at the end.
    static bool elidesInTheMiddle(const QString& title) { return title.contains(QLatin1Char('/')); }
};

// The header's button actions, one workspace call each.
namespace CardHeaderActions {
void toggleFlag(WorkspaceCard& card);
void toggleSplit(DeckWorkspace& workspace, const Uuid& id);
void toggleFocus(DeckWorkspace& workspace, const Uuid& id);
void close(DeckWorkspace& workspace, const Uuid& id);
void followOrigin(DeckWorkspace& workspace, const OriginChip& chip);
}  // namespace CardHeaderActions

}  // namespace tolvan::ui
