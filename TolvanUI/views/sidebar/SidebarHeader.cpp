/*
 * Holds one fold value and derives from it the chevron's direction, whether the summary shows and
 * the button's accessible name, all in refresh(). A click flips the value, refreshes and then
 * emits foldedToggled(). setFolded() refreshes without the signal, so a section may answer the
 * signal by setting the value without starting a loop. The summary's colour is kept apart in
 * recolor(), which follows palette changes.
 */
#include "TolvanUI/views/sidebar/SidebarHeader.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/theme/SectionLabel.h"

namespace tolvan::ui {
namespace {

// The disclosure mark: pointing right while closed, down while open, in a
// frame 10 px wide so that titles line up with and without it.
class SidebarHeaderChevron : public QWidget {
public:
    explicit SidebarHeaderChevron(QWidget* parent) : QWidget(parent) {
        setFixedSize(10, 10);
        // Clicks on the mark fall through to the fold button; the title and the summary get the
        // same attribute.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setOpen(bool open) {
        if (open_ == open) return;
        open_ = open;
        update();
    }
    bool open() const { return open_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(1, 1, 8, 8);
        // rotate() turns about the origin, so the origin is moved to the box's centre, (5, 5), and
        // back. Turned about the corner instead, that centre would land at (-5, 5), outside the
        // widget.
        painter.translate(box.center());
        if (open_) painter.rotate(90);
        painter.translate(-box.center());
        IconSet::paint(painter, box, QStringLiteral("chevron.right"), Palette::color(PaletteRole::Secondary, this));
    }

private:
    bool open_ = false;
};

}  // namespace

QSize SidebarFoldButton::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(20, 16); }

void SidebarFoldButton::paintEvent(QPaintEvent*) {}  // plain: no bezel, no fill

SidebarHeader::SidebarHeader(const QString& title, bool folded, int top, QWidget* parent)
    : QWidget(parent), titleText_(title), folded_(folded) {
    setObjectName(QStringLiteral("sidebarHeader"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(2, top, 0, 2);
    row_->setSpacing(6);

    button_ = new SidebarFoldButton(this);
    button_->setCursor(Qt::PointingHandCursor);
    auto* label = new QHBoxLayout(button_);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(6);
    chevron_ = new SidebarHeaderChevron(button_);
    title_ = new SectionLabel(title, button_);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    detail_ = new QLabel(button_);
    detail_->setTextFormat(Qt::PlainText);
    detail_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont small = detail_->font();
    small.setPixelSize(11);
    detail_->setFont(small);
    label->addWidget(chevron_);
    label->addWidget(title_);
    label->addWidget(detail_);
    label->addStretch(1);
    label->addSpacing(4);
    // The stretch pushes the controls from addTrailing() to the right edge.
    row_->addWidget(button_, 1);
    connect(button_, &QAbstractButton::clicked, this, [this] {
        // The value flips before the signal, so a slot that calls folded() reads the new one.
        folded_ = !folded_;
        refresh();
        Q_EMIT foldedToggled(folded_);
    });
    recolor();
    refresh();
}

QString SidebarHeader::accessibleText(const QString& title, bool folded) {
    return (folded ? QStringLiteral("Unfold ") : QStringLiteral("Fold ")) + title;
}

void SidebarHeader::setFolded(bool folded) {
    if (folded_ == folded) return;
    folded_ = folded;
    refresh();
}

void SidebarHeader::setDetail(const QString& detail) {
    // Kept while open too, so that the next fold can show it.
    detailText_ = detail;
    refresh();
}

void SidebarHeader::addTrailing(QWidget* widget) { row_->addWidget(widget); }

void SidebarHeader::refresh() {
    // The chevron's class is local to this file, so the member is a plain QWidget. The cast holds
    // because the constructor puts a SidebarHeaderChevron there.
    static_cast<SidebarHeaderChevron*>(chevron_)->setOpen(!folded_);
    detail_->setText(detailText_);
    detail_->setVisible(folded_ && !detailText_.isEmpty());
    button_->setAccessibleName(accessibleText(titleText_, folded_));
}

void SidebarHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) recolor();
}

void SidebarHeader::recolor() {
    QPalette p = detail_->palette();
    p.setColor(QPalette::WindowText, Palette::color(PaletteRole::Secondary, this));
    detail_->setPalette(p);
}

}  // namespace tolvan::ui
