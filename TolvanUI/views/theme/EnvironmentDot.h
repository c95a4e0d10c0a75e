#pragma once
// The coloured dot of a connection's environment (local, staging,
// production). Its colour is resolved at paint time, so it follows the theme.
// GUI thread only.

#include <QWidget>

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

class EnvironmentDot : public QWidget {
public:
    EnvironmentDot(PaletteRole role, int diameter, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaletteRole role_;
};

}  // namespace tolvan::ui
