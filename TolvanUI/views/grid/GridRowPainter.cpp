/*
 * Paints grid rows in two stages: the constructor takes a snapshot of colours, selection and
 * column places, and drawRow then paints one row at a time from it. rowLook tells the caller which
 * background a row needs and whether its text must use the selection's colours; drawRow takes only
 * that flag and does not paint the fill. Loaded values and staged edits are read live from the
 * coordinator, with an edit taking precedence over the value it replaces. Because selection,
 * scrolling and column sizes are fixed at construction, a painter must not outlive the pass it was
 * made for.
 */
#include "TolvanUI/views/grid/GridRowPainter.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QWidget>

#include "TolvanUI/models/cards/GridCellText.h"
#include "TolvanUI/models/grid/GridMetrics.h"
#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridFonts.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridTextCache.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

GridRowPainter::GridRowPainter(const GridCoordinator& coordinator, const GridTableView& table, const QWidget& surface,
                               bool frozen, GridTextCache& texts)
    : coordinator_(coordinator), table_(table), texts_(texts) {
    const bool dark = Palette::isDark(&surface);
    background_ = Palette::color(PaletteRole::Surface, dark);
    hairline_ = Palette::color(PaletteRole::FaintLine, dark);
    text_ = Palette::color(PaletteRole::Ink, dark);
    secondary_ = Palette::color(PaletteRole::Secondary, dark);
    accent_ = Palette::color(PaletteRole::Accent, dark);
    rangeTint_ = Palette::color(PaletteRole::SelectedFill, dark);
    rowTint_ = Palette::color(PaletteRole::SubtleFill, dark);
    added_ = Palette::color(PaletteRole::Added, dark);
    addedTint_ = Palette::withOpacity(added_, 0.10);
    removedTint_ = Palette::withOpacity(Palette::color(PaletteRole::Red, dark), 0.10);
    modifiedTint_ = Palette::withOpacity(Palette::color(PaletteRole::Amber, dark), 0.22);
    link_ = Palette::color(PaletteRole::Steel, dark);
    const QPalette& palette = table.palette();
    selectedText_ = palette.color(QPalette::Active, QPalette::HighlightedText);
    selectedTextDim_ = Palette::withOpacity(selectedText_, 0.7);
    selection_ = palette.color(QPalette::Active, QPalette::Highlight);
    selectionInactive_ = palette.color(QPalette::Inactive, QPalette::Highlight);
    hasRange_ = coordinator.cellRange().exists();
    // The grid selects whole rows only, so the ranges' rows are the selected rows.
    if (const QItemSelectionModel* selection = table.selectionModel()) {
        for (const QItemSelectionRange& range : selection->selection())
            selectedRows_.emplace_back(range.top(), range.bottom());
    }
    // Both are needed: a table can keep the focus within its window while that window is inactive.
    tableFocused_ = table.hasFocus() && table.isActiveWindow();
    opensReferences_ = coordinator.canOpenReferences();

    const QHeaderView* header = table.horizontalHeader();
    const GridData& data = coordinator.data();
    const int count = header->count();
    columns_.resize(static_cast<std::size_t>(count));
    // Section positions are in content coordinates. A section at 600 with the header scrolled by
    // 250 is painted at 350, or at 600 in the frozen case.
    const int offset = frozen ? 0 : header->offset();
    for (int position = 0; position < count; ++position) {
        Column& column = columns_[static_cast<std::size_t>(position)];
        column.logical = header->logicalIndex(position);
        column.hidden = header->isSectionHidden(column.logical);
        column.x = header->sectionPosition(column.logical) - offset;
        column.width = header->sectionSize(column.logical);
        // Logical column 0 holds the row numbers, so logical 1 is data column 0. Sections without
        // a data column keep index -1, and drawRow puts no text in them.
        if (column.logical >= 1 && static_cast<std::size_t>(column.logical - 1) < data.columns.size()) {
            column.index = column.logical - 1;
            const QueryResult::Column& result = data.columns[static_cast<std::size_t>(column.index)];
            column.numeric = GridData::isNumericType(result.type);
            column.references = result.references.has_value();
        }
    }
}

// The order of the tests decides: a cell range replaces the strong selection colour with a light
// row tint, even in a focused table. Only the focused selection is emphasized, since only its fill
// calls for the highlighted text colour.
GridRowPainter::RowLook GridRowPainter::rowLook(std::int64_t row) const {
    bool selected = false;
    for (const auto& [top, bottom] : selectedRows_) selected |= row >= top && row <= bottom;
    if (!selected) return {};
    if (hasRange_) return {rowTint_, false};
    if (tableFocused_) return {selection_, true};
    return {selectionInactive_, false};
}

namespace {

// The text of one cell and how it is drawn.
struct GridRowPainterText {
    QString text;
    // Stays null until a branch of drawRow chooses a face; each path that reaches the text drawing
    // has set it.
    const GridFonts::Face* face = nullptr;
    QColor color;
    bool right = false;
};

}  // namespace

void GridRowPainter::drawRow(QPainter& painter, std::int64_t row, int first, int end, bool emphasized, double top,
                             double height, const QRectF& dirty) const {
    const GridData& data = coordinator_.data();
    const GridEdits& edits = coordinator_.edits();
    const std::int64_t loaded = data.rowCount();
    // Added rows follow the loaded ones. With 100 loaded and 2 added, rows 100 and 101 are valid
    // and row 101 reads inserted[1]. Added rows are never looked up as deleted.
    const std::int64_t total = loaded + static_cast<std::int64_t>(edits.inserted.size());
    if (row < 0 || row >= total) return;
    const bool inserted = row >= loaded;
    const bool deleted = !inserted && edits.isDeleted(row);

    // Fills run from the back forwards, so the row tint comes first and the cell tints, lines and
    // text go over it.
    if (deleted || inserted)
        painter.fillRect(QRectF(dirty.left(), top, dirty.width(), height), deleted ? removedTint_ : addedTint_);
    painter.fillRect(QRectF(dirty.left(), top + height - 1, dirty.width(), 1), hairline_);

    const GridFonts& fonts = GridFonts::shared();
    const GridCellRange& range = coordinator_.cellRange();
    const GridData::Row* values = inserted ? nullptr : data.row(row);
    const GridEdits::RowEdits* rowEdits = nullptr;
    if (inserted) {
        rowEdits = &edits.inserted[static_cast<std::size_t>(row - loaded)];
    } else if (const auto it = edits.cells.find(row); it != edits.cells.end()) {
        rowEdits = &it->second;
    }

    // The end is exclusive, and both bounds are clamped to the columns known at construction.
    const int last = std::min<int>(end, static_cast<int>(columns_.size()));
    for (int position = std::max(first, 0); position < last; ++position) {
        const Column& column = columns_[static_cast<std::size_t>(position)];
        if (column.hidden || column.width <= 0) continue;
        const QRectF cell(column.x, top, column.width, height);
        if (!cell.intersects(dirty)) continue;

        if (range.contains(row, position)) {
            painter.fillRect(cell, rangeTint_);
            if (range.isFocus(row, position)) {
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.setPen(QPen(accent_, 1.5));
                painter.setBrush(Qt::NoBrush);
                // The pen is centred on the rectangle's edge, so insetting by half its 1.5 width
                // keeps the outline inside the cell. The save and restore leave the painter's font
                // as it was, which font_ relies on.
                painter.drawRect(cell.adjusted(0.75, 0.75, -0.75, -0.75));
                painter.restore();
            }
        }
        painter.fillRect(QRectF(cell.right() - 1, top, 1, height), hairline_);

        GridRowPainterText shown;
        if (position == 0 || column.logical == 0) {
            // Numbers count from 1 across the whole result: row 4 with a row offset of 200 shows
            // 205.
            shown.text = inserted ? QStringLiteral("+") : QString::number(data.rowOffset + row + 1);
            shown.face = &fonts.small();
            shown.right = true;
            shown.color = emphasized ? selectedText_ : inserted ? added_ : secondary_;
        } else {
            if (column.index < 0) continue;
            const CellEdit* edit = nullptr;
            if (rowEdits) {
                if (const auto it = rowEdits->find(column.index); it != rowEdits->end()) edit = &it->second;
            }
            // A cell of an added row with nothing staged shows as DEFAULT. The object is static
            // because edit points to it.
            static const CellEdit kUnsetDefault = CellEdit::defaultValue();
            if (inserted && !edit) edit = &kUnsetDefault;
            const std::optional<std::string>* value = nullptr;
            if (!inserted) {
                // A loaded row may be absent or have fewer values than there are columns; such
                // cells get no text.
                if (!values || column.index >= static_cast<std::int64_t>(values->size())) continue;
                value = &(*values)[static_cast<std::size_t>(column.index)];
            }
            if (edit && !inserted && !deleted) painter.fillRect(cell, modifiedTint_);

            if (edit && edit->isDefault()) {
                shown.text = QStringLiteral("DEFAULT");
                shown.face = &fonts.small();
                shown.color = secondary_;
            } else {
                // value is null only for added rows, and those always have an edit by now, so the
                // dereference is never reached with a null pointer.
                const std::optional<std::string>& text = edit ? edit->text : *value;
                if (!text) {
                    shown.text = QStringLiteral("NULL");
                    shown.face = &fonts.small();
                    shown.color = emphasized ? selectedTextDim_ : secondary_;
                } else {
                    shown.text = GridCellText::display(*text);
                    shown.face = &fonts.cell();
                    shown.right = column.numeric;
                    // The link colour depends on the loaded value, not the staged one: a cell
                    // loaded as NULL stays plain after text is staged in it.
                    const bool reference = opensReferences_ && column.references && !inserted && value && *value;
                    shown.color = emphasized ? selectedText_ : reference ? link_ : text_;
                    // The cut marker belongs to the loaded text, so a staged text goes without it.
                    if (!edit && data.isClipped(row, column.index)) shown.text += GridCellText::cutMarker();
                }
            }
        }

        const GridFonts::Face& face = *shown.face;
        const double width = column.width - 16;
        if (width <= 0 || shown.text.isEmpty()) continue;
        const QFont& font = deleted ? face.struck : face.font;
        // Fonts are compared by address, which works because the faces live in the shared
        // GridFonts. Every row of the pass must go to the same QPainter, and nothing else may set
        // its font between rows, or the text would be drawn in the wrong one.
        if (font_ != &font) {
            painter.setFont(font);
            font_ = &font;
        }
        const GridTextCache::Fitted& fitted = texts_.fit(row, position, shown.text, face, font, width);
        if (fitted.shown.isEmpty()) continue;
        // In a cell from 200 with width 100, 84 remain for text, and a right-aligned text 30 wide
        // starts at 200 + 8 + 84 - 30 = 262, ending 8 before the edge.
        const double x = shown.right ? cell.left() + 8 + width - fitted.advance : cell.left() + 8;
        // drawText at a point expects the baseline, so the ascent is added to the text's top.
        const double baseline = top + GridMetrics::textTop(height, face.capHeight, face.ascent) + face.ascent;
        painter.setPen(shown.color);
        painter.drawText(QPointF(x, baseline), fitted.shown);
    }
}

}  // namespace tolvan::ui
