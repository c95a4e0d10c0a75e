#include "TolvanUI/views/theme/ConnectionChip.h"

#include <QPainter>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/window/BadgeTexts.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// The 6 px environment dot; its colour is resolved at paint time.
class EnvironmentDot : public QWidget {
public:
    EnvironmentDot(PaletteRole role, QWidget* parent) : QWidget(parent), role_(role) { setFixedSize(6, 6); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(role_, this));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    PaletteRole role_;
};

}  // namespace

ConnectionChip::ConnectionChip(const DBConnection& connection, QWidget* parent)
    : Chip(parent), text_(BadgeTexts::connectionChipText(connection)) {
    addWidget(new EnvironmentDot(BadgeTexts::environmentRole(connection.environment), this));
    addText(text_);
    setToolTip(BadgeTexts::connectionChipToolTip(connection));
}

}  // namespace tolvan::ui
