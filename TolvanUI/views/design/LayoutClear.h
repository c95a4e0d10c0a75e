#pragma once
// Empties a layout that is filled again: each widget is hidden at once and
// deleted once the event loop is back, so a widget whose own signal asked
// for the refill is not deleted under its emitter. GUI thread only.

class QLayout;

namespace tolvan::ui {

void clearLayout(QLayout* layout);

}  // namespace tolvan::ui
