/*
 * Lists the open cards as row widgets and keeps them in step with the workspace. Signals from the
 * workspace, the cards, the scope and the Git reads go through scheduleRefresh to a coalesced
 * refresh, which asks RailPlan for the rows and then reuses, makes, deletes and reorders widgets
 * by card id. A row paints from its own copy of its RailRow and passes clicks to RailPlan, while
 * the rail builds its context menu.
 */
#include "TolvanUI/views/workspace/CardRail.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/workspace/CardClosing.h"
#include "TolvanUI/models/scope/workspace/CardReopener.h"
#include "TolvanUI/models/scope/workspace/DeckWorkspace.h"
#include "TolvanUI/models/workspace/CardChips.h"
#include "TolvanUI/models/workspace/CardHeaderPlan.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/workspace/DeckSymbols.h"

namespace tolvan::ui {
namespace {

QFont railFont(const QWidget* widget, int pixels) {
    QFont font = widget->font();
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

namespace {

// The rail's list, on the canvas colour of the look it shows.
class RailList : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Palette::color(PaletteRole::Canvas, this));
    }
};

}  // namespace

CardRail::CardRail(const WorkspaceAreas& areas, QWidget* parent)
    : QScrollArea(parent), areas_(areas), workspace_(areas.workspace) {
    setFrameShape(QFrame::NoFrame);
    // The list follows the viewport's width, so a long title is elided by the row rather than
    // scrolled to sideways.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_ = new RailList(this);
    column_ = new QVBoxLayout(list_);
    column_->setContentsMargins(6, 6, 6, 6);
    column_->setSpacing(1);
    // The stretch takes the spare height and keeps a few rows together at the top; refresh inserts
    // the rows before it.
    column_->addStretch(1);
    setWidget(list_);
    for (auto signal : {&DeckWorkspace::cardsChanged, &DeckWorkspace::activeIdChanged, &DeckWorkspace::focusedIdChanged,
                        &DeckWorkspace::splitIdChanged, &DeckWorkspace::focusModeChanged})
        connect(&workspace_, signal, this, &CardRail::scheduleRefresh);
    connect(&workspace_.closing(), &CardClosing::closedChanged, this, &CardRail::scheduleRefresh);
    // The names that tell rows of the same title apart.
    connect(&areas.scope, &ProjectScope::scopeChanged, this, &CardRail::scheduleRefresh);
    connect(&areas.git, &GitReads::worktreesChanged, this, &CardRail::scheduleRefresh);
    // The first fill is a direct call, so the rail already has its rows when the constructor
    // returns.
    refresh();
}

RailRowView* CardRail::row(const Uuid& id) const {
    const auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second;
}

void CardRail::scheduleRefresh() { refreshOnce_.request(); }

// Moves the widgets still wanted from rows_ into kept, so what is left in rows_ belongs to cards
// that are gone. With rows A, B, C and a plan of C, A, D it keeps C and A, makes D and deletes B.
void CardRail::refresh() {
    const CardChipLookups lookups = CardChipLookups::of(areas_.scope, areas_.git);
    const std::vector<RailRow> rows = RailPlan::rows(workspace_, &lookups);
    std::map<Uuid, RailRowView*> kept;
    for (const RailRow& r : rows) {
        RailRowView* view = row(r.id);
        if (!view) {
            view = new RailRowView(*this, workspace_, list_);
            // Flags change on the card itself, titles on its model (a SQL
            // card's title follows its text as it is typed).
            if (const auto card = workspace_.card(r.id)) {
                // Connected only when the row is made: a reused row would otherwise gain another
                // connection at each refresh.
                connect(card.get(), &WorkspaceCard::flaggedChanged, this, &CardRail::scheduleRefresh);
                connect(&card->model(), &CardModel::changed, this, &CardRail::scheduleRefresh);
            }
        }
        rows_.erase(r.id);
        kept.emplace(r.id, view);
        view->show(r);
    }
    // Rows are deleted at once, not later, so refresh must not be called from code that is still
    // running in a row.
    for (auto& [id, view] : rows_) delete view;
    rows_ = std::move(kept);
    // Stack order: remove and insert again before the stretch.
    for (const RailRow& r : rows) column_->removeWidget(rows_[r.id]);
    // Counting from 0 puts the plan's row n at place n of the layout and pushes the stretch to the
    // end.
    int at = 0;
    for (const RailRow& r : rows) column_->insertWidget(at++, rows_[r.id]);
}

// The menu is a child of the given parent. Its actions hold the card's id and a weak handle to the
// areas, never the card, so an action that fires after the areas are gone does nothing.
QMenu* CardRail::buildMenu(const Uuid& id, QWidget* parent) {
    auto* menu = new QMenu(parent);
    const WeakAreas<WorkspaceAreas> weak(areas_);
    for (const RailMenuItem& item : RailPlan::menu(workspace_, id)) {
        if (item.action == RailMenuItem::Action::Separator) {
            menu->addSeparator();
            continue;
        }
        QString title = item.title;
        // Qt reads a single & in a menu title as a mnemonic, so "R&D" is written "R&&D" to show
        // the character.
        QAction* action = menu->addAction(title.replace(QLatin1Char('&'), QLatin1String("&&")));
        action->setEnabled(item.enabled);
        action->setData(static_cast<int>(item.action));
        const auto kind = item.action;
        connect(action, &QAction::triggered, this, [weak, id, kind] {
            if (!weak) return;
            // Reopening brings back a closed card and takes no id; the other actions work on the
            // card of this row.
            if (kind == RailMenuItem::Action::Reopen) auto task = weak->reopener.reopenClosedCard();
            else RailPlan::run(weak->workspace, id, kind);
        });
    }
    return menu;
}

// RailList looks its colour up while it paints, so a repaint is enough to take on a new palette.
void CardRail::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) list_->update();
}

RailRowView::RailRowView(CardRail& rail, DeckWorkspace& workspace, QWidget* parent)
    : QWidget(parent), rail_(rail), workspace_(workspace) {
    setFixedHeight(CardRail::kRowHeight);
    setMouseTracking(true);
}

// An unchanged row is not repainted. Visibility is part of the test because a new row must still
// reach QWidget::show, which this overload hides and which therefore needs its full name.
void RailRowView::show(const RailRow& row) {
    if (row == row_ && isVisible()) return;
    row_ = row;
    setAccessibleName(row.title);
    QWidget::show();
    update();
}

// Repeats the steps paintEvent takes from the right edge, so the two must change together. With a
// width of 200, a 12 px number and a flag: 200 - 8 - 12 - 7 = 173, less 16 for the flag is 157,
// and the mark spans 147 to 157.
QRectF RailRowView::splitMarkRect(const QFontMetrics& numberMetrics) const {
    if (!row_.split) return {};
    int right = width() - 8 - numberMetrics.horizontalAdvance(QString::number(row_.number)) - 7;
    if (row_.flagged) right -= 9 + 7;
    const int mid = height() / 2;
    return QRectF(right - 10, mid - 5, 10, 10);
}

QString RailRowView::toolTipAt(const QPoint& at) const {
    // Must be the size paintEvent draws the number in, or the tip's area would drift away from the
    // drawn mark.
    const QFontMetrics numbers(railFont(this, 11));
    // A little room around the 10-point mark, so the pointer need not hit it exactly.
    if (row_.split && splitMarkRect(numbers).adjusted(-3, -6, 3, 6).contains(at)) return row_.splitToolTip;
    return row_.toolTip;
}

bool RailRowView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        // An empty tip takes down one that still shows. Other text is escaped before its newlines
        // become line breaks, so a title holding "<" appears as typed.
        if (tip.isEmpty()) QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")),
                               this);
        return true;
    }
    return QWidget::event(event);
}

// Works inwards from both ends: x moves right past the indent and the symbol, right moves left
// past the number, the flag and the split mark, and the title gets what lies between. For a plain
// row 200 px wide with a 12 px number, x ends at 29 and right at 173, which leaves a room of 140.
void RailRowView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (row_.selected || hovering_) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(rect()), 5, 5);
        p.fillPath(fill, Palette::color(row_.selected ? PaletteRole::SelectedFill : PaletteRole::SubtleFill, this));
    }
    int x = row_.indented ? 22 : 8;
    int right = width() - 8;
    const int mid = height() / 2;
    if (row_.indented)
        DeckSymbols::paint(p, QRectF(9, mid - 4, 8, 8), QStringLiteral("arrow.turn.down.right"),
                           Palette::color(PaletteRole::Muted, this));
    const bool dark = Palette::isDark(this);
    IconSet::paint(p, QRectF(x, mid - 6, 12, 12), row_.symbol, Palette::kindColor(row_.kind, dark));
    x += 14 + 7;

    p.setFont(railFont(this, 11));
    const QString number = QString::number(row_.number);
    const int numberWidth = p.fontMetrics().horizontalAdvance(number);
    p.setPen(Palette::color(PaletteRole::Muted, this));
    p.drawText(QRect(right - numberWidth, 0, numberWidth, height()), Qt::AlignVCenter | Qt::AlignRight, number);
    right -= numberWidth + 7;
    if (row_.flagged) {
        DeckSymbols::paint(p, QRectF(right - 9, mid - 4.5, 9, 9), QStringLiteral("flag.fill"),
                           Palette::color(PaletteRole::Red, this));
        right -= 9 + 7;
    }
    if (row_.split) {
        DeckSymbols::paint(p, splitMarkRect(p.fontMetrics()), QStringLiteral("rectangle.righthalf.inset.filled"),
                           Palette::color(PaletteRole::Muted, this));
        right -= 10 + 7;
    }
    p.setFont(railFont(this, 12));
    int room = std::max(0, right - 4 - x);
    const QFontMetrics metrics = p.fontMetrics();
    // What tells two rows of one title apart keeps its room; the title gives way first.
    QString qualifier;
    if (!row_.qualifier.isEmpty()) {
        // The qualifier gets at most half the room: of 140 px it may take 70, and if it needs only
        // 40 the title has 100.
        qualifier = metrics.elidedText(QStringLiteral(" · ") + row_.qualifier, Qt::ElideMiddle, room / 2);
        room = std::max(0, room - metrics.horizontalAdvance(qualifier));
    }
    const auto split = CardHeaderPlan::splitTitle(row_.title);
    p.setPen(Palette::color(PaletteRole::Ink, this));
    int end = x;
    if (split) {
        // The tail is cut against the whole room first, and the head makes do with the rest, which
        // may be nothing.
        const QString tail = metrics.elidedText(split->tail, Qt::ElideMiddle, room);
        const QString head =
            metrics.elidedText(split->head, Qt::ElideMiddle, std::max(0, room - metrics.horizontalAdvance(tail)));
        p.drawText(QRect(x, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft, head);
        p.setPen(Palette::color(PaletteRole::Secondary, this));
        p.drawText(QRect(x + metrics.horizontalAdvance(head), 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   tail);
        end = x + metrics.horizontalAdvance(head) + metrics.horizontalAdvance(tail);
    } else {
        const auto mode = CardHeaderPlan::elidesInTheMiddle(row_.title) ? Qt::ElideMiddle : Qt::ElideRight;
        const QString title = metrics.elidedText(row_.title, mode, room);
        p.drawText(QRect(x, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft, title);
        end = x + metrics.horizontalAdvance(title);
    }
    // Follows the text as drawn, at end, so it sits beside a short title instead of at the right
    // edge.
    if (!qualifier.isEmpty()) {
        p.setPen(Palette::color(PaletteRole::Secondary, this));
        p.drawText(QRect(end, 0, metrics.horizontalAdvance(qualifier), height()), Qt::AlignVCenter | Qt::AlignLeft,
                   qualifier);
    }
}

void RailRowView::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the row and released elsewhere does nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    const bool alternate = event->modifiers().testFlag(Qt::AltModifier);
    // Focusing the focused card changes nothing, so nothing would move.
    const bool again = !alternate && workspace_.focusedId() == row_.id && workspace_.splitId() != row_.id;
    // The test above has to come before this call: the click moves the focus, so read afterwards
    // it could hold for a card that has only just gained it.
    RailPlan::click(workspace_, row_.id, alternate);
    if (again) Q_EMIT rail_.focusedCardClicked(row_.id);
}

// popup returns at once, so the menu must free itself when it closes. As a child of the row it
// also goes if the row is deleted first.
void RailRowView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = rail_.buildMenu(row_.id, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void RailRowView::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QWidget::enterEvent(event);
}

void RailRowView::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QWidget::leaveEvent(event);
}

}  // namespace tolvan::ui
