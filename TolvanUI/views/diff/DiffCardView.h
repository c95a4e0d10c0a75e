#pragma once
// The body of a diff card: the header row, a rule that sweeps while a card
// that already shows a range reloads, on a working-tree card of a window
// that may not write Git the row that says commits happen elsewhere, and the
// content: the load's error, a progress indicator before the first answer,
// the commits tab, or the files tab (the changed-files list beside the
// selected file's pane). When it comes on screen it loads a card not loaded
// since it was made or marked stale, puts the card's range back into the
// fields, installs the card model's hooks (links on every card; staging,
// rollback and conflict sides only on a working-tree card) and keeps the
// model told what this window lets it write. GUI thread only; thin: every
// action is a model call or a window hook.

#include <functional>
#include <optional>

#include <QWidget>

#include "TolvanCore/base/APIError.h"
#include "TolvanUI/views/diff/DiffCardHeader.h"
#include "TolvanUI/views/diff/DiffCardViewParts.h"
#include "TolvanUI/views/diff/DiffCardViewTones.h"
#include "TolvanUI/views/diff/DiffCardViewWindow.h"

class QLabel;
class QStackedWidget;

namespace tolvan::ui {

struct CardContext;
class CommitBox;
class DiffCardModel;
class ErrorBox;
class FileDiffPane;
class FileListView;
class HeaderRule;
class OperationBar;
class SystemActions;
class WorkspaceCard;

class DiffCardView : public QWidget {
    Q_OBJECT
public:
    using Tab = DiffCardHeader::Tab;
    static constexpr int kListWidth = 280;

    // What the content shows.
    enum class Shows { Error, Progress, Commits, Files };

    DiffCardView(DiffCardModel& diff, DiffCardViewWindow window, DiffCardViewParts parts, SystemActions* system,
                 QWidget* parent = nullptr);
    ~DiffCardView() override;

    // What the window's card views build for a diff card: this view over the
    // card's model with the given parts; none for a card of another model.
    static std::function<QWidget*(const CardContext&, WorkspaceCard&, QWidget*)> contentFactory(
        SystemActions& system, DiffCardViewParts parts, std::function<bool(const QWidget*)> panelOpen);

    Shows shows() const { return shows_; }
    Tab tab() const { return header_->tab(); }
    DiffCardHeader* header() const { return header_; }
    HeaderRule* headerRule() const { return rule_; }
    QWidget* noteRow() const { return noteRow_; }
    FileListView* fileList() const { return list_; }
    FileDiffPane* filePane() const { return pane_; }
    QWidget* commitList() const { return commits_; }
    ErrorBox* errorBox() const { return errorBox_; }
    OperationBar* operationBar() const { return operationBar_; }
    CommitBox* commitBox() const { return commitBox_; }
    // The holder of the reviewed worktree's facts line; none without the
    // window's hook. Shown only on a review of a worktree's working tree.
    QWidget* factsRow() const { return factsRow_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildFactsRow();
    void refreshFactsRow();
    void buildNoteRow();
    void buildGitBars();
    void refreshGitBars();
    void buildBody();
    void refresh();
    void refreshList();
    void loadIfNeeded();
    void installHooks();
    void applyPermissions();

    DiffCardModel& diff_;
    DiffCardViewWindow window_;
    DiffCardViewParts parts_;
    SystemActions* system_ = nullptr;
    DiffCardViewTones tones_;
    Shows shows_ = Shows::Progress;
    DiffCardHeader* header_ = nullptr;
    HeaderRule* rule_ = nullptr;
    QWidget* factsRow_ = nullptr;
    QWidget* noteRow_ = nullptr;
    OperationBar* operationBar_ = nullptr;
    QWidget* operationRule_ = nullptr;
    CommitBox* commitBox_ = nullptr;
    QWidget* commitRule_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* errorHolder_ = nullptr;
    ErrorBox* errorBox_ = nullptr;
    std::optional<APIError> shownError_;
    QWidget* progress_ = nullptr;
    QWidget* commits_ = nullptr;
    QWidget* filesPage_ = nullptr;
    FileListView* list_ = nullptr;
    FileDiffPane* pane_ = nullptr;
};

}  // namespace tolvan::ui
