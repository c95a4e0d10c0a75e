#pragma once
// Whether a frameless popup's see-through margins (room for its shadow)
// really show what lies behind it. On X11 that takes a compositing manager:
// without one the margins of an alpha window come out black, so such a
// popup is clipped to its panel and paints it opaque instead. GUI thread
// only.

class QWidget;

namespace tolvan::ui {

class PopupBackdrop {
public:
    // True when `popup` has an alpha channel and the desktop blends it.
    static bool blends(const QWidget& popup);
};

}  // namespace tolvan::ui
