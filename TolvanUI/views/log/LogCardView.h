#pragma once
// The body of a log card: a header bar (ref field, the path with a button
// that clears it, message and author searches, the commit count, the graph
// switch and Reload), a busy rule, and under it the load's error, an empty
// or loading state, or the commit list beside the selected commit's detail.
// The list is a virtualized list view with uniform rows, so it paints only
// what is on screen however long the history is, and it asks the model for
// the next page as it nears the end. GUI thread only; every action is one
// model call.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "TolvanUI/models/log/LogCardWindow.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace tolvan::ui {

struct CardContext;
class CommitDetailView;
class HeaderRule;
class IconButton;
class LogCardModel;
class LogListModel;
class LogRowDelegate;
class Prefs;
class SystemActions;
class WorkspaceCard;

class LogCardView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kGraphKey = "log.graph";
    static constexpr int kDetailWidth = 340;

    struct Services {
        Prefs& prefs;
        SystemActions& system;
        Clock& clock;
    };

    LogCardView(WorkspaceCard& card, LogCardModel& log, LogCardWindow window, Services services,
                QWidget* parent = nullptr);
    ~LogCardView() override;

    // The window's Git areas as a log card reaches them; the window's wiring
    // makes them (LogCardWiring), so the view never includes it.
    using WindowOf = std::function<LogCardWindow(const CardContext&)>;

    static std::function<QWidget*(const CardContext&, WorkspaceCard&, QWidget*)> contentFactory(Prefs& prefs,
                                                                                                SystemActions& system,
                                                                                                WindowOf windowOf);

    QListView* list() const { return list_; }
    CommitDetailView* detailView() const { return detail_; }
    QLineEdit* refField() const { return refField_; }
    QLineEdit* searchField() const { return search_; }
    QLineEdit* authorField() const { return author_; }
    QLabel* countLabel() const { return count_; }
    IconButton* graphButton() const { return graphButton_; }
    HeaderRule* headerRule() const { return rule_; }
    // Which body shows: 0 the error, 1 the empty or loading state, 2 the list.
    int bodyPage() const;
    const QString& emptyText() const { return emptyText_; }
    int graphColumns() const;

    // The actions of the header bar and of the list.
    void commitRef();
    void clearPath();
    void toggleGraph();
    void openCommit(const std::string& hash, const std::optional<std::string>& path);
    // The context menu of a row, built for a commit (empty when not listed).
    void fillRowMenu(class QMenu& menu, const std::string& hash);

    // Selects the list's last row and scrolls to it.
    void showLastRow();

protected:
    void showEvent(QShowEvent* event) override;
    // End on the list first reads the log's last page.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildBody();
    void refresh();
    void scheduleRefresh();
    void syncSelectionToList();
    void selectionFromList();
    void restartStatus();

    WorkspaceCard& card_;
    LogCardModel& log_;
    LogCardWindow window_;
    Services services_;
    QLineEdit* refField_ = nullptr;
    QLabel* pathLabel_ = nullptr;
    IconButton* clearPath_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLineEdit* author_ = nullptr;
    QLabel* count_ = nullptr;
    IconButton* graphButton_ = nullptr;
    IconButton* reload_ = nullptr;
    HeaderRule* rule_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* errorHolder_ = nullptr;
    QWidget* errorBox_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* progress_ = nullptr;
    QListView* list_ = nullptr;
    LogListModel* rows_ = nullptr;
    LogRowDelegate* delegate_ = nullptr;
    CommitDetailView* detail_ = nullptr;
    QString emptyText_;
    std::optional<std::string> statusFor_;
    CoalescedCall refreshOnce_{this, [this] { refresh(); }};
    bool syncing_ = false;
};

}  // namespace tolvan::ui
