#pragma once
// The body of a table card: the filter box, access badge, tab picker and
// reload button on top; the rows (its TableCardRows, or the load's error, or
// a spinner for the first load) with the row detail beside them, the
// structure or the DDL in the middle; the edit bar for a writable
// connection; the footer with paging and copy. Its own state is the field's
// text and error and the tab; everything else it reads from the card's
// TableCardModel and its card context, and each control makes one call to
// them. GUI thread only.

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/table/TableCardTab.h"
#include "TolvanUI/views/table/TableCardRows.h"

class QBoxLayout;
class QProgressBar;
class QStackedWidget;

namespace tolvan::ui {

class GridEditAsk;
class GridEditBar;
class GridSaveSheetPresenter;
class DDLView;
class DetailBeside;
class HeaderRule;
class IconButton;
class PartSwitcher;
class Prefs;
class StructureView;
class SystemActions;
class TableCardFooter;
class TableCardModel;
class TableFilterBox;
class WorkspaceCard;

class TableCardView : public QWidget {
    Q_OBJECT
public:
    // What the grid and the row beside it need, which is all the view needs.
    using Services = TableCardRows::Services;

    TableCardView(const CardContext& context, WorkspaceCard& card, TableCardModel& table, Services services,
                  QWidget* parent = nullptr);
    ~TableCardView() override;

    // What the window's card views build for a table card: this view over
    // the card's model, none for a card of another model.
    static std::function<QWidget*(const CardContext&, WorkspaceCard&, QWidget*)> contentFactory(Prefs& prefs,
                                                                                                SystemActions& system);

    TableCardTab tab() const { return tab_; }
    void setTab(TableCardTab tab);
    // The grid and the row beside it.
    TableCardRows& rows() const { return *rows_; }

    // The view's operations, as the controls and the grid start them.
    void submitFilter();
    void addFilter(const std::string& column, Filter::Op op, const std::optional<std::string>& value);
    void reload();

    // Parts, for tests.
    TableFilterBox* filterBox() const { return filterBox_; }
    PartSwitcher* tabs() const { return tabs_; }
    IconButton* reloadButton() const { return reload_; }
    HeaderRule* headerRule() const { return rule_; }
    TableCardFooter* footer() const { return footer_; }
    StructureView* structureView() const { return structure_; }
    DDLView* ddlView() const { return ddl_; }
    DetailBeside* dataArea() const { return beside_; }
    QWidget* accessBadge() const { return badge_; }
    // The edit bar, shown on the data tab of an editable (or refused) grid.
    GridEditBar* editBar() const { return editBar_; }
    GridSaveSheetPresenter* saveSheets() const { return sheets_; }
    GridEditAsk* questions() const { return ask_; }
    // The save sheet's Apply, as its button runs it.
    void apply();
    // The data tab's content now: the error box, the grid or the spinner.
    QWidget* dataContent() const;

private:
    void buildTopBar(QBoxLayout* layout);
    void showFilters();
    void refreshTable();
    void refreshDDL();
    void refreshDialect();
    void refreshData();
    void refreshEditBar();
    void refreshActive();
    void refreshFooter();
    void refreshBadge();
    void showDetailBeside();
    void accessChanged();
    // Runs `action` now, or asks first while edits are staged; the question
    // runs it again after Save or Discard.
    void askFirst(std::function<void()> action);
    static void run(QPointer<TableCardModel> table, std::function<QCoro::Task<>(TableCardModel&)> step);

    CardContext context_;
    Uuid cardId_;
    QPointer<TableCardModel> table_;
    Services services_;
    TableCardTab tab_ = TableCardTab::Data;
    std::optional<int> lastAccess_;

    TableFilterBox* filterBox_ = nullptr;
    QBoxLayout* topBar_ = nullptr;
    QWidget* badge_ = nullptr;
    PartSwitcher* tabs_ = nullptr;
    IconButton* reload_ = nullptr;
    HeaderRule* rule_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    DetailBeside* beside_ = nullptr;
    QStackedWidget* data_ = nullptr;
    QWidget* errorHolder_ = nullptr;
    QWidget* gridHolder_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QWidget* detailHolder_ = nullptr;
    TableCardRows* rows_ = nullptr;
    StructureView* structure_ = nullptr;
    DDLView* ddl_ = nullptr;
    GridEditBar* editBar_ = nullptr;
    QWidget* editRule_ = nullptr;
    GridSaveSheetPresenter* sheets_ = nullptr;
    GridEditAsk* ask_ = nullptr;
    TableCardFooter* footer_ = nullptr;
};

}  // namespace tolvan::ui
