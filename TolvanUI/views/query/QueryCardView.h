#pragma once
// The body of a query card: a toolbar (connection menu, access badge,
// History, Snippets, the run controls), the SQL editor, and under a hairline
// the result header (the tab picker on PostgreSQL, then the plan's header
// with Rerun, or the status, the column count, the copy and save buttons)
// over the result area (the plan, or the error, the grid or the idle text
// with the row beside it, framed by the preview bar, the released notice or
// the footer, and the grid's edit bar). The run key runs the statement under
// the caret while the card is active and no palette or find panel is open.
// The view's own state is the tab and the placeholder sheet it shows for
// the model's question; everything else it reads from the card's
// QueryCardModel and its card context, and each control makes one call to
// them. The result header, the result area and the ways into the SQL
// library are parts of their own (QueryResultHeader, QueryResultArea,
// QueryCardLibrary). GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/views/query/QueryResultHeader.h"

class QAction;
class QBoxLayout;
class QProgressBar;

namespace tolvan::ui {

class BarButton;
class Clock;
class PartButton;
class PlaceholderSheet;
class Prefs;
class QueryCardLibrary;
class QueryCardModel;
class QueryResultArea;
class SQLEditor;
class SystemActions;
class WorkspaceCard;

class QueryCardView : public QWidget {
    Q_OBJECT
public:
    using ResultTab = QueryResultTab;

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

    // The view's operations, as the controls and keys start them.
    void runPressed();
    void cancelPressed();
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
    QAction* historyKey() const { return historyKey_; }
    QueryResultHeader* resultHeader() const { return header_; }
    QueryResultArea* results() const { return results_; }
    PlaceholderSheet* placeholderSheet() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The one place the card's SQL editor is made.
    SQLEditor* makeEditor(QWidget* parent);
    void buildToolbar(QBoxLayout* layout);
    void buildEditor(QBoxLayout* layout);
    void buildResults(QBoxLayout* layout);
    // Explains the statement under the caret (Rerun, and the tab's first choice).
    void explainPressed();
    void refreshControls();
    void refreshConnection();
    // The editor's dialect, coloured names and completion schema.
    void refreshEditorSchema();
    void applySelectRequest();
    // The tab the lower half shows: the plan only on PostgreSQL.
    ResultTab shownTab() const;
    void refreshHeader();
    void refreshResults();
    void refreshAsking();
    void accessChanged();
    DBAccess currentAccess() const;
    bool isActive() const;
    bool postgres() const;

    CardContext context_;
    Uuid cardId_;
    QPointer<QueryCardModel> query_;
    Services services_;
    ResultTab tab_ = ResultTab::Results;
    std::optional<int> lastAccess_;
    std::optional<Uuid> shownAsk_;
    std::optional<std::string> lastConnection_;
    std::optional<QString> runHelp_;

    QBoxLayout* toolbar_ = nullptr;
    PartButton* connection_ = nullptr;
    QWidget* badge_ = nullptr;
    PartButton* history_ = nullptr;
    PartButton* snippets_ = nullptr;
    QueryCardLibrary* library_ = nullptr;
    QProgressBar* runProgress_ = nullptr;
    BarButton* run_ = nullptr;
    BarButton* cancel_ = nullptr;
    QAction* runKey_ = nullptr;
    QAction* cancelKey_ = nullptr;
    QAction* historyKey_ = nullptr;
    SQLEditor* editor_ = nullptr;
    QueryResultHeader* header_ = nullptr;
    QueryResultArea* results_ = nullptr;
    QPointer<PlaceholderSheet> sheet_;
};

}  // namespace tolvan::ui
