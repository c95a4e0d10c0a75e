#include "TolvanUI/views/connections/ConnectionLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/window/BadgeTexts.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// The environment dot; its colour is resolved at paint time, so it follows
// the theme.
class ConnectionLabelDot : public QWidget {
public:
    ConnectionLabelDot(PaletteRole role, QWidget* parent) : QWidget(parent), role_(role) { setFixedSize(7, 7); }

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

ConnectionLabel::ConnectionLabel(const DBConnection& connection, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new ConnectionLabelDot(BadgeTexts::environmentRole(connection.environment), this), 0,
                      Qt::AlignVCenter);
    name_ = new QLabel(QString::fromStdString(connection.name), this);
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(PartPaint::font(12));
    PartTone::setTone(name_, PartTone::Text);
    layout->addWidget(name_, 0, Qt::AlignVCenter);
}

QString ConnectionLabel::name() const { return name_->text(); }

}  // namespace tolvan::ui
