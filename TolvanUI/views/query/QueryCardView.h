#pragma once
// The body of a query card: a toolbar (connection menu, access badge,
// History, Snippets, the run controls), the SQL editor, and under a hairline
// the result header (the tab picker on PostgreSQL, then the plan's header
// with Rerun, or the status, the column count, the copy and save buttons)
// over the result area (the plan, or the error, the grid or the idle text
// with the row beside it, framed by the preview bar, the released notice or
// the footer, and the grid's edit bar). The run key runs the statement under
// the caret while the card is active and no palette or find panel is open.
// The view's own state is the tab, the row shown beside the grid and the
// placeholder sheet or replace question it shows for the model's questions;
// everything else it reads from the card's QueryCardModel and its card
// context, and each control makes one call to them. GUI thread only.

#include <cstdint>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/export/ExportFormat.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/app/CardContext.h"
#include "TolvanUI/models/cards/RowDetail.h"
#include "TolvanUI/models/query/ExplainTreeSource.h"

class QAction;
class QBoxLayout;
class QLabel;
class QMessageBox;
class QProgressBar;
class QStackedWidget;

namespace tolvan::ui {

class BarButton;
class ButtonGroup;
class Clock;
class DetailBeside;
class ExplainView;
class GridEditAsk;
class GridEditBar;
class GridSaveSheetPresenter;
class GridView;
class PartButton;
class PartSwitcher;
class PlaceholderSheet;
class HistoryPanel;
struct SnippetDraft;
class Prefs;
class QueryCardBars;
class QueryCardModel;
class RowPanel;
class SQLEditor;
class SystemActions;
class WorkspaceCard;

class QueryCardView : public QWidget {
    Q_OBJECT
public:
    enum class ResultTab { Results, Explain };

    struct Services {
        Prefs& prefs;
        SystemActions& system;
        Clock& clock;
        // The command palette or find in files is open: the run key rests.
        std::function<bool(const QWidget* view)> panelOpen;
    };

    QueryCardView(const CardContext& context, WorkspaceCard& card, QueryCardModel& query, Services services,
                  QWidget* parent = nullptr);
    ~QueryCardView() override;

    // What the window's card views build for a query card: this view over
    // the card's model, none for a card of another model.
    static std::function<QWidget*(const CardContext&, WorkspaceCard&, QWidget*)> contentFactory(
        Prefs& prefs, SystemActions& system, std::function<bool(const QWidget*)> panelOpen);

    ResultTab tab() const { return tab_; }
    void setTab(ResultTab tab);
    const std::optional<RowDetail>& detail() const { return detail_; }

    // The view's operations, as the controls, keys and the grid start them.
    void runPressed();
    void cancelPressed();
    void openRow(std::int64_t row);
    void openReference(std::int64_t row, std::int64_t column);
    void copyWholeGrid(bool markdown);
    // Asks for a file, then saves the whole result to it through the box.
    void saveWholeResult(ExportFormat format);
    // The run key answers now (active card, no panel open, SQL not blank).
    bool runKeyLive() const;

    // Parts, for tests.
    SQLEditor* editor() const { return editor_; }
    PartButton* connectionMenu() const { return connection_; }
    QWidget* accessBadge() const { return badge_; }
    PartButton* historyButton() const { return history_; }
    PartButton* snippetsButton() const { return snippets_; }
    BarButton* runButton() const { return run_; }
    BarButton* cancelButton() const { return cancel_; }
    QProgressBar* runProgress() const { return runProgress_; }
    QAction* runKey() const { return runKey_; }
    QAction* cancelKey() const { return cancelKey_; }
    QWidget* resultHeader() const { return header_; }
    PartSwitcher* tabs() const { return tabs_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* columnsLabel() const { return columns_; }
    ButtonGroup* copyButtons() const { return copy_; }
    // The results' main content now: the error pane, the grid or the idle text.
    QWidget* resultContent() const;
    QWidget* errorPane() const { return errorHolder_; }
    QLabel* idleLabel() const { return idle_; }
    GridView* grid() const { return grid_; }
    ExplainView* explainView() const { return explain_; }
    QLabel* planTitle() const { return planTitle_; }
    QLabel* planTime() const { return planTime_; }
    QProgressBar* planProgress() const { return planProgress_; }
    PartButton* rerunButton() const { return rerun_; }
    ButtonGroup* saveButtons() const { return save_; }
    QLabel* exportText() const { return exportText_; }
    // The question before a save replaces a file, while it shows.
    QMessageBox* exportQuestion() const;
    QueryCardBars* bars() const { return bars_; }
    GridEditBar* editBar() const { return editBar_; }
    GridSaveSheetPresenter* saveSheets() const { return sheets_; }
    PlaceholderSheet* placeholderSheet() const;
    RowPanel* rowPanel() const { return rowPanel_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    // The one place the card's SQL editor is made.
    SQLEditor* makeEditor(QWidget* parent);
    void toggleHistory();
    void showSnippets();
    void editSnippet(SnippetDraft draft);
    // What the plan tab reads: the card's explain run.
    ExplainTreeSource explainSource() const;
    void buildToolbar(QBoxLayout* layout);
    void buildEditor(QBoxLayout* layout);
    void buildResults(QBoxLayout* layout);
    void buildHeader(QWidget* parent);
    // Explains the statement under the caret (Rerun, and the tab's first choice).
    void explainPressed();
    void buildGrid();
    void refreshControls();
    void refreshConnection();
    // The editor's dialect, coloured names and completion schema.
    void refreshEditorSchema();
    void applySelectRequest();
    void refreshHeader();
    void refreshResults();
    void refreshGrid();
    void refreshEditBar();
    void refreshDetail();
    void refreshAsking();
    void refreshExportAsking();
    void accessChanged();
    DBAccess currentAccess() const;
    void saveSheetApply();
    void closeDetail();
    bool isActive() const;
    bool postgres() const;

    CardContext context_;
    Uuid cardId_;
    QPointer<QueryCardModel> query_;
    Services services_;
    ResultTab tab_ = ResultTab::Results;
    std::optional<RowDetail> detail_;
    std::optional<int> lastAccess_;
    std::optional<Uuid> shownAsk_;
    std::optional<std::string> lastConnection_;
    std::optional<QString> runHelp_;

    QBoxLayout* toolbar_ = nullptr;
    PartButton* connection_ = nullptr;
    QWidget* badge_ = nullptr;
    PartButton* history_ = nullptr;
    QPointer<HistoryPanel> historyPanel_;
    PartButton* snippets_ = nullptr;
    QProgressBar* runProgress_ = nullptr;
    BarButton* run_ = nullptr;
    BarButton* cancel_ = nullptr;
    QAction* runKey_ = nullptr;
    QAction* cancelKey_ = nullptr;
    SQLEditor* editor_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* headerRule_ = nullptr;
    PartSwitcher* tabs_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* columns_ = nullptr;
    QLabel* copyLabel_ = nullptr;
    ButtonGroup* copy_ = nullptr;
    QLabel* planTitle_ = nullptr;
    QLabel* planTime_ = nullptr;
    QProgressBar* planProgress_ = nullptr;
    PartButton* rerun_ = nullptr;
    QLabel* saveLabel_ = nullptr;
    ButtonGroup* save_ = nullptr;
    QProgressBar* exportProgress_ = nullptr;
    QLabel* exportText_ = nullptr;
    QPointer<QWidget> exportBox_;  // a QMessageBox
    std::optional<Uuid> shownExportAsk_;
    QStackedWidget* pages_ = nullptr;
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
    QPointer<PlaceholderSheet> sheet_;
};

}  // namespace tolvan::ui
