#pragma once
// The data grid that the table card and the query card show their rows in:
// a table of the result's columns behind a row-number column, with the
// columns the user pins kept in view while it scrolls sideways, a cell range
// with a focus cell, in-place editing into the owner's GridEditor and a
// short note over the grid for refusals. The owner hands in its data, sort
// and staged edits on every change (`updateGrid`) and its callbacks once;
// callbacks are read at the moment they are used. The grid's arrangement
// (column order, widths, pinned count, selection, scroll origin) is written
// into the owner's GridMemory and put back when a new view shows the same
// data. The context menus are built elsewhere: the grid only reports what
// was clicked. GUI thread only.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/browse/SortKey.h"
#include "TolvanUI/models/grid/GridData.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"

namespace tolvan {
struct GridEdits;
}

namespace tolvan::ui {

class Clock;
class GridCoordinator;
class GridEditor;
class GridMemory;
class GridTableView;
class PagedGrid;
class SystemActions;

class GridView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // A click on a data column's header, with the column's name.
        std::function<void(const std::string& column)> onSort;
        // The visible rows came within 100 rows of the end of the rows the grid has.
        std::function<void()> onNeedMore;
        // Ctrl+End, or the scroll bar dragged to its end: the card may place
        // all the rows it has now, so that the last one can be reached.
        std::function<void()> onReachEnd;
        // The rows now visible, first..<end.
        std::function<void(std::int64_t first, std::int64_t end)> onVisible;
        // Reads rows that are no longer in memory again, for copies.
        GridData::PageFetch fetch;
        // Open the row a reference cell points to (grid row, data column index).
        std::function<void(std::int64_t row, std::int64_t index)> onOpenReference;
        // A double click on a row, or Enter with rows selected.
        std::function<void(std::int64_t row)> onOpenRow;
        std::function<void(const Filter& filter)> onFilter;
        std::function<void(const std::string& column)> onDistinct;
        // Reads the whole text of a cell the box cut (grid row, data column
        // index; none for NULL). Without it such a cell is not copied, as
        // its cut text would pass for the value.
        std::function<QCoro::Task<std::expected<std::optional<std::string>, APIError>>(std::int64_t row,
                                                                                       std::int64_t index)>
            wholeCell;

        // The visible rows go to the card's paging and dropped rows are read
        // back through it, both holding the card weakly.
        void pageThrough(PagedGrid& card);
    };

    GridView(Clock& clock, SystemActions& system, QWidget* parent = nullptr);
    ~GridView() override;

    void setActions(Actions actions);
    const Actions& actions() const { return actions_; }
    // Owned by the card model; it must outlive the view or be set to null first.
    void setMemory(GridMemory* memory);
    GridMemory* memory() const { return memory_; }
    void setEditor(GridEditor* editor);
    GridEditor* editor() const { return editorAlive_ ? editor_ : nullptr; }
    // Whether the editor allows editing now.
    bool isEditable() const;
    // The editor font the grid's fonts derive from; the owner passes the
    // stored choice when it builds the view and again when it changes.
    void setEditorFont(const EditorFontChoices& font);

    // Shows the data, the sort's header mark and the staged edits; the edits
    // are shown only while the editor allows editing.
    void updateGrid(const GridData& data, const std::optional<SortKey>& sort, const GridEdits* edits);

    // The short-lived note over the grid's bottom-left corner, with a beep.
    // A new note replaces the one showing.
    void showNote(const QString& message);
    // The note showing now, if any (for tests).
    QString noteText() const;

    GridCoordinator& coordinator() { return *coordinator_; }
    const GridCoordinator& coordinator() const { return *coordinator_; }
    GridTableView* table() const { return table_; }
    Clock& clock() const { return clock_; }
    SystemActions& system() const { return system_; }

Q_SIGNALS:
    // A secondary click on a row: the grid row and the table column position
    // under the pointer (-1 past the last column). The row is selected first
    // when it was not.
    void cellMenuRequested(std::int64_t row, int position, const QPoint& globalPos);
    // A secondary click on a column header, with its table column position.
    void headerMenuRequested(int position, const QPoint& globalPos);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeNote();
    QCoro::Task<> expireNote(std::uint64_t generation);

    Clock& clock_;
    SystemActions& system_;
    Actions actions_;
    GridMemory* memory_ = nullptr;
    GridEditor* editor_ = nullptr;
    QPointer<QObject> editorAlive_;  // clears when the editor goes
    GridTableView* table_ = nullptr;
    GridCoordinator* coordinator_ = nullptr;
    QPointer<QWidget> note_;
    std::uint64_t noteGeneration_ = 0;
    // Cancelled when the grid goes, so a note's pending expiry ends with it
    // instead of waiting on a clock that may never reach its deadline.
    CancelToken gone_;
};

}  // namespace tolvan::ui
