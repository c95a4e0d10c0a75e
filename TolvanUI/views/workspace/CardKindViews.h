#pragma once
// The view side of a card kind's registration, one per row of
// CardKindRows.inc, defined in the kind's own view folder
// (`views/<kind>/<Kind>CardKindView.cpp`): how a card of the kind builds its
// body from what the program hands every card view. The program sets each
// kind's factory once before windows open (`installCardKindViews`). GUI
// thread only.

#include <array>
#include <functional>

#include "TolvanUI/views/workspace/CardView.h"

namespace tolvan::ui {

class Clock;
struct LogCardWindow;
class Prefs;
class SystemActions;

// What the program hands every kind's view factory; each outlives every
// window.
struct CardKindViewServices {
    Prefs& prefs;
    SystemActions& system;
    Clock& clock;
    // The palette or find in files is open in the view's window: a card's
    // run and rollback keys rest then.
    std::function<bool(const QWidget*)> panelOpen;
    // The window's Git areas as a log card reaches them, made by the
    // window's wiring.
    std::function<LogCardWindow(const CardContext&)> logWindowOf;
};

struct CardKindView {
    CardKind kind;
    CardView::ContentFactory (*contentFactory)(const CardKindViewServices& services) = nullptr;
};

// One registration per row, defined by the kind's view folder; a row without
// one does not link.
template <class Payload>
const CardKindView& cardKindView();
#define TOLVAN_CARD_KIND(payload, wire, window) \
    template <>                                 \
    const CardKindView& cardKindView<CardBody::payload>();
#include "TolvanCore/workspace/CardKindRows.inc"
#undef TOLVAN_CARD_KIND

// In CardKind's order.
const std::array<const CardKindView*, kCardKindCount>& cardKindViews();
// Sets every kind's content factory on CardView.
void installCardKindViews(const CardKindViewServices& services);

}  // namespace tolvan::ui
