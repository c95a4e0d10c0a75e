#pragma once
// A plain-text line of the language views in the system font at a given
// size and a palette colour read at paint time, so it follows the light or
// dark look. One line cut at the end, or wrapped. GUI thread only.

#include <QLabel>

#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan::ui {

class LanguageLabel : public QLabel {
    Q_OBJECT
public:
    enum class Fit { Cut, Wrap, Whole };

    LanguageLabel(double size, QFont::Weight weight, PaletteRole role, Fit fit, QWidget* parent = nullptr);

    void setRole(PaletteRole role);
    PaletteRole role() const { return role_; }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaletteRole role_;
    Fit fit_;
};

}  // namespace tolvan::ui
