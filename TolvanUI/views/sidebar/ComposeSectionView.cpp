/*
 * Draws the compose rows by hand and turns mouse positions back into rows. The ComposeSection owns
 * the state: its rowsChanged signal leads through a coalesced call to relayoutNow(), which copies
 * the rows that painting, hit testing and sizing all use. Clicks and menu choices go to the
 * section, which answers with new signals. The stop question follows the same path:
 * stoppingChanged opens or closes the alert, and its result returns through answerStop().
 */
#include "TolvanUI/views/sidebar/ComposeSectionView.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolTip>

#include "TolvanUI/models/scope/projects/ProjectControls.h"
#include "TolvanUI/views/design/commands/MenuBarBuilder.h"
#include "TolvanUI/views/sidebar/ComposeDot.h"
#include "TolvanUI/views/sidebar/FoldChevron.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

QFont composeViewFont(const QFont& base, double pixels, bool fixed = false) {
    QFont font = fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : base;
    // Pixel sizes are whole numbers, so adding 0.5 rounds to the nearest: 11.5 becomes 12 and 11
    // stays 11.
    font.setPixelSize(int(pixels + 0.5));
    return font;
}

void composeViewReload(QPainter& p, const QRect& frame, const QColor& color) {
    const QRectF circle = QRectF(frame).adjusted(4.5, 4.5, -4.5, -4.5);
    p.setPen(QPen(color, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counterclockwise from three o'clock. The arc starts at
    // 60 degrees and spans 280, leaving a gap of 80 for the arrowhead.
    p.drawArc(circle, 60 * 16, 280 * 16);
    // The arrowhead sits at the arc's 60 degree end; 0.5 is the cosine of 60, applied to the
    // radius.
    const QPointF tip(circle.center().x() + circle.width() / 2 * 0.5, circle.top() + 0.6);
    p.drawLine(tip, tip + QPointF(-3, -1.5));
    p.drawLine(tip, tip + QPointF(-1.2, 3));
}

}  // namespace

ComposeSectionView::ComposeSectionView(const SidebarAreas& areas, QWidget* parent)
    : QWidget(parent), section_(new ComposeSection({areas.compose, areas.projects, areas.prefs}, this)) {
    setObjectName(QStringLiteral("composeSection"));
    connect(section_, &ComposeSection::rowsChanged, this, &ComposeSectionView::relayout);
    connect(section_, &ComposeSection::stoppingChanged, this, &ComposeSectionView::presentStop);
    // Takes the rows the section already has, as rowsChanged reports only later changes.
    rows_ = section_->rows();
}

QRect ComposeSectionView::rowRect(int index) const { return {0, kRowHeight * index, width(), kRowHeight}; }

QRect ComposeSectionView::reloadRect(int index) const {
    const QRect r = rowRect(index);
    // QRect::right() is left + width - 1. At a width of 200 it is 199, so the button covers x 171
    // to 190. Painting, clicks and tooltips share this rectangle and must keep doing so.
    return {r.right() - 8 - 20, r.top() + 1, 20, 20};
}

QSize ComposeSectionView::sizeHint() const { return {200, kRowHeight * int(rows_.size())}; }

void ComposeSectionView::relayout() { relayoutOnce_.request(); }

void ComposeSectionView::relayoutNow() {
    rows_ = section_->rows();
    // The height hint depends on the row count, so the parent layout has to be told as well.
    updateGeometry();
    update();
}

void ComposeSectionView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Palette::color(PaletteRole::Ink, this);
    const QColor secondary = Palette::color(PaletteRole::Secondary, this);
    for (int i = 0; i < int(rows_.size()); ++i) {
        const ComposeRowData& row = rows_[i];
        const QRect r = rowRect(i);
        int x = r.left() + 8;
        // x and right close in from both sides as parts are drawn; the title gets what remains
        // between them, so it must be drawn last.
        int right = r.right() - 8;
        if (row.kind == ComposeRowData::Kind::Problem) {
            p.setFont(composeViewFont(font(), 11.5));
            p.setPen(secondary);
            // The text starts at 40, where a service's title starts too (8 + 14 + 12 + 6), and
            // ends 8 short of the right edge.
            const QRect text(r.left() + 40, r.top(), r.width() - 48, r.height());
            p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                       p.fontMetrics().elidedText(row.title, Qt::ElideRight, text.width()));
            continue;
        }
        if (row.kind == ComposeRowData::Kind::Stack) {
            paintFoldChevron(p, QRect(x, r.top(), 10, r.height()), !row.folded, secondary);
            x += 10 + 6;
            p.setPen(QPen(secondary, 1.1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(x + 1.5, r.center().y() - 4, 9, 8));  // the stack's box
            x += 12 + 6;
            composeViewReload(p, reloadRect(i), secondary);
            right = reloadRect(i).left() - 4;
            p.setFont(composeViewFont(font(), 11));
            if (row.folded && !row.summary.isEmpty()) {
                // The summary takes at most half of the free room, so the title keeps the rest. At
                // a width of 200, x is 42 and right is 167, which allows it 62 px.
                const int w = std::min(p.fontMetrics().horizontalAdvance(row.summary), (right - x) / 2);
                p.setPen(secondary);
                p.drawText(QRect(right - w, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignRight,
                           p.fontMetrics().elidedText(row.summary, Qt::ElideRight, w));
                right -= w + 4;
            }
        } else {
            x += 14;  // one level in
            ComposeDot::paint(p, QRectF(x + 2.5, r.center().y() - 3.5, 7, 7), row.look, this);
            x += 12 + 6;
            // The busy arc takes the place of the detail text; a row does not show both.
            if (row.busy) {
                p.setPen(QPen(secondary, 1.5, Qt::SolidLine, Qt::RoundCap));
                p.setBrush(Qt::NoBrush);
                p.drawArc(QRectF(right - 10, r.center().y() - 5, 10, 10), 90 * 16, 270 * 16);
                right -= 14;
            } else if (!row.detail.isEmpty()) {
                p.setFont(composeViewFont(font(), 11, row.detailFixed));
                const int w = std::min(p.fontMetrics().horizontalAdvance(row.detail), (right - x) / 2);
                p.setPen(Palette::color(row.detailRole, this));
                p.drawText(QRect(right - w, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignRight,
                           p.fontMetrics().elidedText(row.detail, Qt::ElideRight, w));
                right -= w + 4;
            }
        }
        p.setFont(composeViewFont(font(), 12));
        p.setPen(ink);
        // In a very narrow sidebar right can fall below x, and the width must not go negative.
        const QRect title(x, r.top(), std::max(0, right - x), r.height());
        p.drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(row.title, Qt::ElideRight, title.width()));
    }
}

int ComposeSectionView::rowAt(const QPoint& pos) const {
    const int index = pos.y() / kRowHeight;
    // The test for y >= 0 is needed because integer division rounds toward zero: -5 / 22 is 0 and
    // would hit the first row. A y of 50 gives row 2, if there is one.
    return pos.y() >= 0 && index < int(rows_.size()) ? index : -1;
}

void ComposeSectionView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int index = rowAt(event->pos());
    if (index < 0) return;
    const ComposeRowData& row = rows_[index];
    if (row.kind == ComposeRowData::Kind::Stack) {
        // The reload button lies inside the header row, so it is tested first; otherwise a click
        // on it would fold the stack.
        if (reloadRect(index).contains(event->pos())) section_->reload(row.root);
        else section_->toggleFold(row.root);
    } else if (row.kind == ComposeRowData::Kind::Service) {
        showMenu(index, event->globalPosition().toPoint());
    }
}

void ComposeSectionView::contextMenuEvent(QContextMenuEvent* event) {
    const int index = rowAt(event->pos());
    if (index >= 0 && rows_[index].kind == ComposeRowData::Kind::Service) showMenu(index, event->globalPos());
    // Accepted even where no menu opens, so the event does not go on to the parent widget.
    event->accept();
}

void ComposeSectionView::showMenu(int index, const QPoint& globalPos) {
    const ComposeRowData& row = rows_[index];
    const auto items = section_->menu(row.root, row.service);
    if (items.empty()) return;
    // One menu at a time. The old one deletes itself on closing, and menu_ is a QPointer, so it
    // turns null once that menu is gone.
    if (menu_) menu_->close();
    menu_ = new QMenu(this);
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ComposeSection> section(section_);
    // popup() returns at once and rows_ may be replaced while the menu is open, so the root and
    // service are copied into the handler instead of keeping a reference to the row.
    MenuBarBuilder::fill(menu_, items, [section, root = row.root, service = row.service](const QString& command) {
        if (section) section->choose(command, root, service);
    });
    menu_->popup(globalPos);
}

bool ComposeSectionView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = rowAt(help->pos());
        QString tip;
        if (index >= 0) {
            const ComposeRowData& row = rows_[index];
            tip = row.kind == ComposeRowData::Kind::Stack && reloadRect(index).contains(help->pos())
                      ? QStringLiteral("Ask Docker again.")
                      : row.help;
        }
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), tip.toHtmlEscaped(), this, rowRect(index));
        return true;
    }
    return QWidget::event(event);
}

// Brings the alert in line with stopping(): no target closes it, and a target replaces any alert
// still open with a new one.
void ComposeSectionView::presentStop() {
    const auto& stopping = section_->stopping();
    if (!stopping) {
        if (alert_ && alert_->isVisible()) alert_->close();
        return;
    }
    if (alert_) {
        // Disconnected before closing, since close() would emit finished and send the section an
        // answer for the question being replaced.
        alert_->disconnect(this);
        alert_->close();
    }
    alert_ = new QMessageBox(QMessageBox::Warning, section_->stopTitle(), section_->stopTitle(), QMessageBox::NoButton,
                             this);
    alert_->setTextFormat(Qt::PlainText);
    alert_->setInformativeText(section_->stopMessage());
    alert_->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* stop = alert_->addButton(QStringLiteral("Stop"), QMessageBox::DestructiveRole);
    QPushButton* cancel = alert_->addButton(QMessageBox::Cancel);
    // Cancel is both the default and the escape button, so neither Return on the fresh alert nor
    // Escape stops anything.
    alert_->setDefaultButton(cancel);
    alert_->setEscapeButton(cancel);
    QPointer<ComposeSection> section(section_);
    QPointer<QMessageBox> alert(alert_);
    // Copied, so the answer names the target this alert asked about even if stopping() has changed
    // since.
    const StopTarget presented = *stopping;
    connect(alert_, &QDialog::finished, this, [section, alert, stop, presented] {
        // Every way of closing other than the Stop button counts as a no.
        if (section) section->answerStop(presented, alert && alert->clickedButton() == stop);
    });
    // open() does not block; the answer arrives later through finished.
    alert_->open();
}

// Out of line: the types are only forward-declared in the header.
QMenu* ComposeSectionView::openMenu() const { return menu_; }
QMessageBox* ComposeSectionView::stopAlert() const { return alert_; }

}  // namespace tolvan::ui
