#pragma once
// The result area of a query card, under its result header: the plan, or
// the results (the error, the grid or the idle text, with the row beside
// them) framed by the preview bar, the released notice or the footer, and
// the grid's edit bar with its save sheets and questions. Its own state is
// the row shown beside the grid; the rest it reads from the card's
// QueryCardModel and its window. Part of the card's QueryCardView,
// which says which tab is shown. GUI thread only.

#include <cstdint>
#include <optional>

#include <QPointer>
#include <QStackedWidget>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/cards/RowDetail.h"
#include "TolvanUI/views/query/QueryResultHeader.h"

class QLabel;

namespace tolvan::ui {

class CardLookup;
class CardOpeners;
class Clock;
class ComposeServices;
class DetailBeside;
class ExplainView;
class GridEditAsk;
class GridEditBar;
class GridSaveSheetPresenter;
class GridView;
class Prefs;
class ProjectScope;
class QueryCardBars;
class QueryCardModel;
class RowPanel;
class SchemaReads;
class SystemActions;

class QueryResultArea : public QStackedWidget {
    Q_OBJECT
public:
    // What the area reaches of the window: the compose stacks, the scope and
    // the connections (the hint under a connection error), the open cards and
    // the openers (a referenced row in a new card).
    struct Window {
        ComposeServices& compose;
        const ProjectScope& scope;
        CardLookup& cards;
        CardOpeners& openers;
        const SchemaReads& schemas;
    };
    struct Services {
        Prefs& prefs;
        SystemActions& system;
        Clock& clock;
    };

    QueryResultArea(const Window& window, Uuid cardId, QueryCardModel& query, Services services,
                    QWidget* parent = nullptr);
    ~QueryResultArea() override;

    // Shows the plan or the results as the card's result and the shown tab say.
    void refresh(QueryResultTab shown);
    void refreshGrid();
    const std::optional<RowDetail>& detail() const { return detail_; }

    // The area's operations, as the grid and the header start them.
    void openRow(std::int64_t row);
    void openReference(std::int64_t row, std::int64_t column);
    void copyWholeGrid(bool markdown);

    // Parts, for tests.
    // The results' main content now: the error pane, the grid or the idle text.
    QWidget* resultContent() const;
    QWidget* errorPane() const { return errorHolder_; }
    QLabel* idleLabel() const { return idle_; }
    GridView* grid() const { return grid_; }
    ExplainView* explainView() const { return explain_; }
    QueryCardBars* bars() const { return bars_; }
    GridEditBar* editBar() const { return editBar_; }
    GridSaveSheetPresenter* saveSheets() const { return sheets_; }
    RowPanel* rowPanel() const { return rowPanel_; }

private:
    void buildGrid();
    void refreshEditBar();
    void refreshDetail();
    void closeDetail();
    void saveSheetApply();

    Window window_;
    Uuid cardId_;
    QPointer<QueryCardModel> query_;
    Services services_;
    std::optional<RowDetail> detail_;

    QWidget* resultsPage_ = nullptr;
    ExplainView* explain_ = nullptr;
    DetailBeside* beside_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QWidget* errorHolder_ = nullptr;
    QWidget* gridHolder_ = nullptr;
    QLabel* idle_ = nullptr;
    GridView* grid_ = nullptr;
    QWidget* detailHolder_ = nullptr;
    RowPanel* rowPanel_ = nullptr;
    QueryCardBars* bars_ = nullptr;
    QWidget* editRule_ = nullptr;
    GridEditBar* editBar_ = nullptr;
    GridSaveSheetPresenter* sheets_ = nullptr;
    GridEditAsk* ask_ = nullptr;
};

}  // namespace tolvan::ui
