/*
 * Lays a ConnectionLabel where a PickRow would have its title and leaves room for the id on the
 * right.
 */
#include "TolvanUI/views/connections/ConnectionPickRow.h"

#include <QFontMetrics>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/views/connections/ConnectionLabel.h"
#include "TolvanUI/views/design/PartPaint.h"

namespace tolvan::ui {
namespace {
constexpr int kConnectionPickRowTitleLeft = 20;  // where the row draws its title, after the check
}

ConnectionPickRow::ConnectionPickRow(const DBConnection& connection, QWidget* parent)
    : PickRow(QString(), QString::fromStdString(connection.id), parent) {
    // The base gets an empty title, since the label shows the name, so the accessible name is set
    // separately.
    setAccessibleName(QString::fromStdString(connection.name));
    label_ = new ConnectionLabel(connection, this);
    detailWidth_ =
        QFontMetrics(PartPaint::font(11, QFont::Normal, true)).horizontalAdvance(QString::fromStdString(connection.id));
}

QSize ConnectionPickRow::sizeHint() const {
    // A label 100 wide and an id 60 wide ask for 20 + 100 + 8 + 60 = 188.
    return {kConnectionPickRowTitleLeft + label_->sizeHint().width() + 8 + detailWidth_, 22};
}

void ConnectionPickRow::resizeEvent(QResizeEvent* event) {
    PickRow::resizeEvent(event);
    // In a narrow row the label gives way, not the id: 150 wide with an id of 60 leaves the label
    // 62.
    const int room = std::max(0, width() - kConnectionPickRowTitleLeft - detailWidth_ - 8);
    label_->setGeometry(kConnectionPickRowTitleLeft, 0, std::min(room, label_->sizeHint().width()), height());
}

}  // namespace tolvan::ui
