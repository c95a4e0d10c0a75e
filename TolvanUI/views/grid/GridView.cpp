/*
 * Wraps the table widget with what surrounds it: the owner's callbacks, memory and editor, the
 * shared fonts, and a note that covers the bottom-left corner for a few seconds. Data goes from
 * updateGrid, after a check of the row height, to the coordinator. Notes run on their own path:
 * showNote builds a label, placeNote sizes it then and on each resize, and expireNote removes it
 * after a wait unless a newer note has taken over.
 */
#include "TolvanUI/views/grid/GridView.h"

#include <algorithm>
#include <chrono>

#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "TolvanCore/write/GridEdits.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/grid/GridMemory.h"
#include "TolvanUI/models/grid/PagedGrid.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/views/grid/GridContextMenus.h"
#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridFonts.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

// Both callbacks test the QPointer when they run, as the plain pointer is good only while the
// card's paging object lives. After that a visibility report is dropped and a fetch answers with
// the cancelled code.
void GridView::Actions::pageThrough(PagedGrid& card) {
    QPointer<QObject> alive(card.pagingObject());
    PagedGrid* grid = &card;
    onVisible = [alive, grid](std::int64_t first, std::int64_t end) {
        if (alive) grid->visibleChanged(first, end);
    };
    fetch = [alive, grid](GridRows::Range range) -> QCoro::Task<std::expected<GridPage, APIError>> {
        if (!alive) co_return std::unexpected(APIError(std::string(cancelledCode), "The card was closed."));
        co_return co_await grid->fetchPage(range);
    };
}
namespace {

constexpr std::chrono::milliseconds kGridViewNoteTime{4000};

}  // namespace

GridView::GridView(Clock& clock, SystemActions& system, QWidget* parent)
    : QWidget(parent), clock_(clock), system_(system) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    table_ = new GridTableView(this);
    layout->addWidget(table_);
    QPalette palette = table_->palette();
    table_->setAutoFillBackground(false);
    table_->setPalette(palette);
    coordinator_ = new GridCoordinator(*this, *table_);
    new GridContextMenus(*this);
    setFocusProxy(table_);
}

GridView::~GridView() { gone_.cancel(); }

void GridView::setActions(Actions actions) { actions_ = std::move(actions); }

void GridView::setMemory(GridMemory* memory) { memory_ = memory; }

void GridView::setEditor(GridEditor* editor) {
    editor_ = editor;
    editorAlive_ = editor;
}

bool GridView::isEditable() const { return editor() && editor()->canEdit(); }

void GridView::setEditorFont(const EditorFontChoices& font) {
    GridFonts& fonts = GridFonts::shared();
    const bool changed = fonts.apply(font.family, font.size);
    // Another grid may have put this same font in place already, so the row height is compared
    // too.
    if (changed || table_->verticalHeader()->defaultSectionSize() != fonts.rowHeight()) coordinator_->applyMetrics();
}

void GridView::updateGrid(const GridData& data, const std::optional<SortKey>& sort, const GridEdits* edits) {
    static const GridEdits kNoEdits;
    // Without edits, or while editing is off, the coordinator gets one empty set that lives as
    // long as the program, so the reference stays good.
    const GridEdits& shown = edits && isEditable() ? *edits : kNoEdits;
    // The fonts are shared by every grid: another grid may have taken a new editor font.
    if (table_->verticalHeader()->defaultSectionSize() != GridFonts::shared().rowHeight()) coordinator_->applyMetrics();
    coordinator_->update(data, sort, shown);
}

void GridView::showNote(const QString& message) {
    system_.beep();
    // One note at a time: a new one takes the place of the one showing.
    delete note_.data();
    auto* label = new QLabel(message, this);
    label->setObjectName(QStringLiteral("gridNote"));
    label->setProperty("message", message);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    QPalette palette = label->palette();
    const bool dark = Palette::isDark(this);
    palette.setColor(QPalette::Window, Palette::color(PaletteRole::Panel, dark));
    palette.setColor(QPalette::WindowText, Palette::color(PaletteRole::Ink, dark));
    label->setPalette(palette);
    note_ = label;
    placeNote();
    label->show();
    label->raise();
    // The counter tells the waits apart. With a second note 3 seconds after the first, the first
    // wait ends at 4 seconds holding 1 while the counter is 2, so it leaves the note, and the
    // second removes it at 7.
    expireNote(++noteGeneration_);
}

QString GridView::noteText() const { return note_ ? note_->property("message").toString() : QString(); }

void GridView::placeNote() {
    auto* label = qobject_cast<QLabel*>(note_.data());
    if (!label) return;
    // The label's own text may already be cut, so the whole message comes from the property and a
    // wider grid shows more of it again. In a grid 300 wide, a message of 400 pixels gives
    // min(284, 416) = 284 for the label and 276 for the text.
    const QString message = label->property("message").toString();
    const int fitted = label->fontMetrics().horizontalAdvance(message) + 16;
    const int width = std::max(0, std::min(this->width() - 16, fitted));
    label->setGeometry(8, height() - 8 - 20, width, 20);
    // A note wider than the grid ends in "…" rather than spilling over.
    label->setText(label->fontMetrics().elidedText(message, Qt::ElideRight, std::max(0, width - 8)));
}

QCoro::Task<> GridView::expireNote(std::uint64_t generation) {
    QPointer<GridView> self(this);
    const bool slept = co_await clock_.sleep(kGridViewNoteTime, gone_);
    // The view may be gone after the wait, so self is tested before a member is read.
    if (!self || !slept || self->noteGeneration_ != generation) co_return;
    delete self->note_.data();
}

void GridView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeNote();
}

}  // namespace tolvan::ui
