/*
 * Lays out a main view, a one-pixel rule and a fixed-width detail column in a row, and shows or
 * hides the last two together.
 */
#include "TolvanUI/views/deck/DetailBeside.h"

#include <QHBoxLayout>
#include <QPainter>

#include "TolvanUI/views/design/PartTone.h"

namespace tolvan::ui {
namespace {

class HairlineRule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), PartTone::color(PartTone::Hairline, this));
    }
};

}  // namespace

DetailBeside::DetailBeside(QWidget* main, QWidget* detail, QWidget* parent) : QWidget(parent), detail_(detail) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(main, 1);
    rule_ = new HairlineRule(this);
    rule_->setFixedWidth(1);
    layout->addWidget(rule_);
    detail_->setFixedWidth(300);
    layout->addWidget(detail_);
    setShowsDetail(false);
}

// The flag is stored because a child's isVisible() is also false while its window is hidden.
// Hidden widgets take no layout room, so the main view gets their 301 pixels.
void DetailBeside::setShowsDetail(bool shows) {
    shows_ = shows;
    rule_->setVisible(shows);
    detail_->setVisible(shows);
}

}  // namespace tolvan::ui
