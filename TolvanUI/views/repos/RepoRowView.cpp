/*
 * Draws a repository row by hand and turns pointer input into calls on the section. setRow takes
 * the new row and derives the height, the drop acceptance and the button from it; place then
 * positions the two child widgets, and paintEvent reads their geometry to learn how much room is
 * left for the title. The section is held weakly, so the input handlers check that it still
 * exists. Press, move and release share pressed_, which decides between a click and a star drag.
 */
#include "TolvanUI/views/repos/RepoRowView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolTip>

#include "TolvanUI/models/repos/RepoBranchRows.h"
#include "TolvanUI/models/repos/RepoRowActions.h"
#include "TolvanUI/models/repos/RepoSection.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/commands/MenuBarBuilder.h"
#include "TolvanUI/views/design/text/PlainToolTip.h"
#include "TolvanUI/views/repos/RepoSymbols.h"
#include "TolvanUI/views/sidebar/FoldChevron.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

constexpr int kRepoRowHeight = 22;
constexpr int kRepoGroupHeight = 34;  // 22 and the group header's padding of 10 above and 2 below

// With fixed set, the system's fixed font replaces base altogether; nothing of base's family or
// weight is kept.
QFont repoRowFont(const QFont& base, int pixels, bool fixed = false) {
    QFont font = fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : base;
    font.setPixelSize(pixels);
    return font;
}

bool repoRowIsGroup(const RepoRow& row) { return row.kind == RepoRow::Kind::GroupHeader; }

}  // namespace

RepoRowView::RepoRowView(RepoSection& section, const RepoRow& row, QWidget* parent)
    : QWidget(parent), section_(&section), row_(row) {
    setObjectName(QStringLiteral("repoRow"));
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // The button has to exist before setRow runs at the end of the constructor, since setRow
    // writes its text, tooltip and visibility.
    button_ = new PartButton(QString(), PartButton::Look::Neutral, this);
    button_->setObjectName(QStringLiteral("repoRowAction"));
    button_->hide();
    QPointer<RepoSection> owner(section_);
    connect(button_, &QAbstractButton::clicked, this, [this, owner] {
        if (owner) owner->actions().pressHover(row_.key);
    });
    setRow(row);
}

// The id under which the section knows a hovered row. The prefix keeps branches and worktrees
// apart: repository "r1" with branch "main" gives "b:r1main". Other kinds give an empty id, and
// setHover then reports nothing to the section.
QString RepoRowView::hoverId() const {
    if (row_.kind == RepoRow::Kind::Branch)
        return QStringLiteral("b:") + QString::fromStdString(row_.repoId + row_.branch);
    if (row_.kind == RepoRow::Kind::Worktree) return QStringLiteral("w:") + QString::fromStdString(row_.checkout);
    return {};
}

// Also called on a live row to show changed data, so hovered_ and pressed_ are left as they are.
void RepoRowView::setRow(const RepoRow& row) {
    row_ = row;
    setFixedHeight(repoRowIsGroup(row_) ? kRepoGroupHeight : kRepoRowHeight);
    // Qt sends drag events only to widgets that accept drops, so the drag handlers below run only
    // for starred branches.
    setAcceptDrops(row_.kind == RepoRow::Kind::Branch && row_.starred);
    button_->setText(row_.hoverLabel);
    button_->setToolTip(row_.hoverHelp);
    // The row's data, not hovered_, decides whether the button shows: an empty label hides it.
    button_->setVisible(!row_.hoverLabel.isEmpty());
    setAccessibleName(row_.title);
    place();
    update();
}

// Takes ownership by reparenting and disposes of the previous widget. Null just removes the
// present one. Setting the same widget again must return early, or the widget in use would be
// scheduled for deletion.
void RepoRowView::setTrailingWidget(QWidget* widget) {
    if (trailing_ == widget) return;
    if (trailing_) trailing_->deleteLater();
    trailing_ = widget;
    if (widget) {
        widget->setParent(this);
        widget->show();
    }
    place();
}

QSize RepoRowView::sizeHint() const { return {200, height()}; }

void RepoRowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// No layout manages the children, so this has to run after each change of the row's size or of a
// child's size hint. Both children end 8 px before the right edge: in a row 240 wide, a button of
// 50 starts at 182.
void RepoRowView::place() {
    const int right = width() - 8;
    if (button_->isVisible()) {
        const QSize size = button_->sizeHint();
        button_->setGeometry(right - size.width(), (height() - size.height()) / 2, size.width(), size.height());
    }
    if (trailing_) {
        const QSize size = trailing_->sizeHint();
        // At most half the row goes to the trailing widget, leaving the rest to the title: in a
        // row 240 wide, a hint of 150 is cut to 120.
        const int w = std::min(size.width(), width() / 2);
        trailing_->setGeometry(right - w, (height() - std::min(size.height(), height())) / 2, w,
                               std::min(size.height(), height()));
    }
}

// Works inwards from both ends: x moves right past the chevron and symbol, right moves left past
// the trailing parts, and the title gets what lies between. The order of the steps therefore sets
// the layout.
void RepoRowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect all = rect();
    const bool group = repoRowIsGroup(row_);
    // The group header's label sits in its lower 22 px.
    const QRect band = group ? QRect(0, all.height() - kRepoRowHeight - 2, all.width(), kRepoRowHeight) : all;
    if (hovered_ && !group) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(band), 5, 5);
        painter.fillPath(fill, Palette::color(PaletteRole::SubtleFill, this));
    }
    const QColor ink = Palette::color(PaletteRole::Ink, this);
    const QColor muted = Palette::color(PaletteRole::Secondary, this);
    // At level 2 the content starts at 36; a chevron moves it to 52 and a symbol to 70.
    int x = group ? 20 : 8 + 14 * row_.level;
    if (row_.foldable) {
        paintFoldChevron(painter, QRect(x, band.top(), 10, band.height()), row_.open, muted);
        x += 10 + 6;
    }
    if (!row_.symbol.isEmpty()) {
        // A hidden symbol still takes its 18 px, so the title stays in line with those of rows
        // that show theirs.
        if (!row_.symbolHidden) {
            const double s = row_.symbolSize + 1.5;
            const QRectF box(x + (12 - s) / 2.0, band.center().y() - s / 2.0 + 0.5, s, s);
            paintRepoSymbol(painter, box, row_.symbol, Palette::color(row_.symbolRole, this));
        }
        x += 12 + 6;
    }
    int right = all.width() - 8;
    if (button_->isVisible()) right = button_->geometry().left() - 4;
    else if (trailing_) right = trailing_->geometry().left() - 4;

    // Trailing, from the edge inwards: arrows or text, then the badge.
    if (!button_->isVisible()) {
        // One font serves all the trailing text, so a row with arrows also gets its text in the
        // fixed font.
        const QFont small = repoRowFont(font(), 11, row_.trailingFixed || row_.ahead || row_.behind);
        painter.setFont(small);
        const QFontMetrics fm(small);
        // Each call draws against the current right edge, then moves that edge in by the text's
        // width and a gap of 4. What is drawn first ends up outermost, so the ahead arrow stands
        // to the right of the behind arrow.
        auto drawRight = [&](const QString& text, const QColor& color) {
            const int w = fm.horizontalAdvance(text);
            painter.setPen(color);
            painter.drawText(QRect(right - w, band.top(), w, band.height()), Qt::AlignVCenter | Qt::AlignRight, text);
            right -= w + 4;
        };
        if (row_.ahead)
            drawRight(QStringLiteral("\u2191%1").arg(*row_.ahead), Palette::color(PaletteRole::Green, this));
        if (row_.behind)
            drawRight(QStringLiteral("\u2193%1").arg(*row_.behind), Palette::color(PaletteRole::Blue, this));
        // A group header draws its count in the fixed font below.
        if (!row_.trailing.isEmpty() && !trailing_ && !group) {
            // The text may use half of the room left: with x at 42 and right at 192 it is elided
            // in the middle beyond 75 px.
            const QString text = fm.elidedText(row_.trailing, Qt::ElideMiddle, std::max(0, (right - x) / 2));
            drawRight(text, muted);
        }
        if (!row_.badge.isEmpty()) {
            const QRectF box(right - 11, band.center().y() - 5.5 + 0.5, 11, 11);
            paintRepoSymbol(painter, box, row_.badge, muted);
            right -= 11 + 4;
        }
    }
    const QFont countFont = repoRowFont(font(), 11, true);
    // Keeps the title clear of the count, which is drawn last and right-aligned to the row's edge.
    if (group && !row_.trailing.isEmpty()) right -= QFontMetrics(countFont).horizontalAdvance(row_.trailing) + 4;
    QFont titleFont = repoRowFont(font(), group ? 11 : 12);
    if (row_.titleStrong) titleFont.setWeight(QFont::Medium);
    // Comes after the Medium weight so that a group header is DemiBold even when its title is
    // marked strong.
    if (group) titleFont.setWeight(QFont::DemiBold);
    painter.setFont(titleFont);
    // The condition groups as (titleMuted or group), so a group header is muted in either case.
    painter.setPen(row_.titleMuted || group ? muted : ink);
    const QFontMetrics tm(titleFont);
    const QString title = tm.elidedText(group ? row_.title.toUpper() : row_.title,
                                        row_.elideMiddle ? Qt::ElideMiddle : Qt::ElideRight, std::max(0, right - x));
    painter.drawText(QRect(x, band.top(), std::max(0, right - x), band.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     title);
    if (group && !row_.trailing.isEmpty()) {
        painter.setFont(countFont);
        painter.setPen(muted);
        painter.drawText(QRect(0, band.top(), all.width() - 8, band.height()), Qt::AlignVCenter | Qt::AlignRight,
                         row_.trailing);
    }
    if (row_.dropLine != RepoRow::DropEdge::None) {
        // The line is 2 px thick, so at the bottom of a row 22 high it starts at 20 to stay inside
        // the widget.
        const int y = row_.dropLine == RepoRow::DropEdge::Bottom ? all.height() - 2 : 0;
        painter.fillRect(QRect(22, y, all.width() - 22, 2), Palette::color(PaletteRole::Accent, this));
    }
}

bool RepoRowView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString text = row_.help;
        // The badge has no widget of its own, so the last 60 px of the row stand in for it: in a
        // row 240 wide, its help shows from x 181 on.
        if (!row_.badge.isEmpty() && !row_.badgeHelp.isEmpty() && help->pos().x() > width() - 60) text = row_.badgeHelp;
        if (text.isEmpty()) QToolTip::hideText();
        // Names and subjects are the repository's own text, never markup.
        else QToolTip::showText(help->globalPos(), plainToolTip(text), this);
        return true;
    }
    // The trailing widget asks for another size (the branch line turns from
    // a text into "Publish" once the checkout's state loads): it is placed
    // again, or it would keep the width it had and clip its new text.
    if (event->type() == QEvent::LayoutRequest) place();
    return QWidget::event(event);
}

void RepoRowView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHover(true);
}

void RepoRowView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHover(false);
}

// Repaints the row itself first, then reports the change to the section if the row has a hover id.
void RepoRowView::setHover(bool hovered) {
    hovered_ = hovered;
    update();
    if (section_ && !hoverId().isEmpty()) section_->setHovered(hoverId(), hovered);
}

void RepoRowView::mousePressEvent(QMouseEvent* event) {
    // The base class ignores the press, which passes other buttons on to the parent. A left press
    // is kept, so the following moves and the release come to this row.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    pressAt_ = event->globalPosition().toPoint();
}

// Turns a held press into a star drag once the pointer has gone far enough. The distance is the
// sum of both axes: with a threshold of 10, a move of 6 and 3 is still a click, and 6 and 4 starts
// the drag.
void RepoRowView::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (!pressed_ || !(event->buttons() & Qt::LeftButton) || !section_) return;
    if (row_.kind != RepoRow::Kind::Branch || !row_.starred) return;
    if ((event->globalPosition().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    // Ends the click here, so a release after the drag does not also activate the row.
    pressed_ = false;
    // The section must know the dragged star before exec starts, because the rows under the
    // pointer ask it, not the mime data, whether the drop passes.
    section_->branches().startStarDrag(row_.repoId, row_.branch);
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(row_.branch));
    data->setData(QString::fromLatin1(kStarMime), QByteArray::fromStdString(row_.branch));
    drag->setMimeData(data);
    drag->setPixmap(grab());
    // Blocks until the drag ends while events are still handled, so the rows may be updated
    // meanwhile.
    drag->exec(Qt::MoveAction);
}

void RepoRowView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    // Letting go outside the row cancels the click.
    if (!rect().contains(event->position().toPoint()) || !section_) return;
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);
    QPointer<RepoSection> owner(section_);
    // A copy, because activating may change the rows and setRow would then overwrite row_.
    const QString key = row_.key;
    owner->actions().activate(key, alt);
}

void RepoRowView::contextMenuEvent(QContextMenuEvent* event) {
    if (!section_) return;
    const std::vector<MenuItemData> items = section_->actions().menu(row_.key);
    if (items.empty()) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("repoRowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<RepoSection> owner(section_);
    // The menu stays open after this method returns, and setRow may replace row_ meanwhile. The
    // copy makes the choice apply to the row the menu was opened for.
    const RepoRow shown = row_;
    MenuBarBuilder::fill(menu, items, [owner, shown](const QString& id) {
        if (owner) owner->actions().choose(shown, id);
    });
    // The menu holds the pointer while it is up, so the row hears nothing of
    // the pointer leaving it: once the menu is gone, a row the pointer is no
    // longer over is left.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (hovered_ && !rect().contains(mapFromGlobal(QCursor::pos()))) setHover(false);
        });
    });
    menu->popup(event->globalPos());
}

// Text dragged from elsewhere is judged by the section's dragged star alone.
void RepoRowView::dragEnterEvent(QDragEnterEvent* event) {
    if (!section_ || !event->mimeData()->hasText()) return event->ignore();
    // Reported before the question below, so the section knows which row the star is over even
    // when the drop is refused.
    section_->branches().dropEntered(row_.repoId, row_.branch);
    event->setDropAction(Qt::MoveAction);
    // Plain accept keeps the move action set above; acceptProposedAction would put the proposed
    // action back.
    if (section_->branches().dropPasses(row_.repoId, row_.branch)) event->accept();
    else event->ignore();
}

void RepoRowView::dragMoveEvent(QDragMoveEvent* event) {
    if (section_ && section_->branches().dropPasses(row_.repoId, row_.branch)) event->acceptProposedAction();
    else event->ignore();
}

void RepoRowView::dragLeaveEvent(QDragLeaveEvent* event) {
    QWidget::dragLeaveEvent(event);
    if (section_) section_->branches().dropExited(row_.repoId, row_.branch);
}

void RepoRowView::dropEvent(QDropEvent* event) {
    if (!section_) return;
    // The section carries out the drop and its answer decides whether the source is told that it
    // was accepted.
    if (section_->branches().performDrop(row_.repoId, row_.branch)) event->acceptProposedAction();
    else event->ignore();
}

}  // namespace tolvan::ui
