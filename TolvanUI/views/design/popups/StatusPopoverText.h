#pragma once
// A plain text line of a status popover: wraps within the popover's width,
// takes exactly the height it needs, and reads its colour when it paints,
// so it follows the light or dark look. GUI thread only.

#include <QLabel>

#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan::ui {

class StatusPopoverText : public QLabel {
    Q_OBJECT
public:
    StatusPopoverText(int pixels, QFont::Weight weight, PaletteRole role, int width, QWidget* parent);

    // Sets the text and the height it takes at the given width.
    void setLine(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaletteRole role_;
    int width_;
};

}  // namespace tolvan::ui
