/*
 * Fills the base chip's row with a 6 px environment dot and then a text built once in the
 * constructor, so later edits to the connection do not reach the chip.
 */
#include "TolvanUI/views/theme/ConnectionChip.h"

#include <QPainter>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/theme/BadgeTexts.h"
#include "TolvanUI/views/theme/EnvironmentDot.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

ConnectionChip::ConnectionChip(const DBConnection& connection, QWidget* parent)
    : Chip(parent), text_(BadgeTexts::connectionChipText(connection)) {
    addWidget(new EnvironmentDot(BadgeTexts::environmentRole(connection.environment), 6, this));
    addText(text_);
    setToolTip(BadgeTexts::connectionChipToolTip(connection));
}

}  // namespace tolvan::ui
