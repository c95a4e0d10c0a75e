#pragma once
// The data grid's header and cell menus: reads what was clicked from the
// grid, lets GridMenus decide the entries, shows them as a QMenu and carries
// out the chosen one on the grid or through the owner's callbacks. Chosen
// entries run after the menu closes and do nothing once the grid is gone.
// GUI thread only.

#include <cstdint>
#include <optional>

#include <QObject>
#include <QPointer>

#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanUI/models/grid/GridMenus.h"

class QMenu;
class QPoint;

namespace tolvan::ui {

class GridView;

class GridContextMenus : public QObject {
    Q_OBJECT
public:
    // Follows the grid's menu requests from now on; owned by the grid. Every
    // grid makes its own when it is made.
    explicit GridContextMenus(GridView& grid);
    // The grid's menus.
    static GridContextMenus* of(GridView& grid);

    // The dialect "Copy as Where" writes; an editable grid's table says its own.
    void setDialect(const SQLDialect& dialect) { dialect_ = dialect; }

    // What the clicked places are, as the menu rules take them.
    std::optional<GridHeaderMenuFacts> headerFacts(int position) const;
    GridCellMenuFacts cellFacts(std::int64_t row, int position) const;
    // The menus, filled and wired; the caller owns them. None for no menu.
    QMenu* headerMenu(int position, QWidget* parent = nullptr);
    QMenu* cellMenu(std::int64_t row, int position, QWidget* parent = nullptr);
    // Copies a cut cell's whole value as the grid view reads it, or says
    // why it cannot; never the cut text.
    static void copyWholeValue(GridView& view, std::int64_t row, std::int64_t index);

private:
    void showMenu(QMenu* menu, const QPoint& globalPos);
    SQLDialect dialect() const;

    QPointer<GridView> grid_;
    SQLDialect dialect_ = SQLDialect::postgres;
};

}  // namespace tolvan::ui
