/*
 * Builds the dot and the name side by side without margins, so the row around it can place it by
 * its size hint. The connection is read once and not kept: a changed name or environment needs a
 * new label.
 */
#include "TolvanUI/views/connections/ConnectionLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/theme/BadgeTexts.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/theme/EnvironmentDot.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

ConnectionLabel::ConnectionLabel(const DBConnection& connection, QWidget* parent) : QWidget(parent) {
    // Holds for the children too, so a click on the dot or the name also passes through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new EnvironmentDot(BadgeTexts::environmentRole(connection.environment), 7, this), 0,
                      Qt::AlignVCenter);
    name_ = new QLabel(QString::fromStdString(connection.name), this);
    // Without this QLabel would guess the format, and a name with tags in it could be shown as
    // markup.
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(PartPaint::font(12));
    PartTone::setTone(name_, PartTone::Text);
    layout->addWidget(name_, 0, Qt::AlignVCenter);
}

QString ConnectionLabel::name() const { return name_->text(); }

}  // namespace tolvan::ui
