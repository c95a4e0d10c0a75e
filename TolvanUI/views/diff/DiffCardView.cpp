/*
 * Stacks an optional facts row, the header, a note, the Git bars and a body of four pages, and
 * keeps them in step with the card model and the window. refresh picks the page from error,
 * summary and tab, refreshList fills the file list, and refreshGitBars shows or hides the two
 * bars. Being shown starts the first load and puts hooks and permissions in place; a changed range
 * renews them. Staging, rollback and conflict requests run through those hooks from the model to
 * the window, so the view carries out no Git step itself.
 */
#include "TolvanUI/views/diff/DiffCardView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/changes/FileList.h"
#include "TolvanUI/models/diff/CommitBoxState.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/diff/OperationBarState.h"
#include "TolvanUI/models/scope/GitLink.h"
#include "TolvanUI/views/changes/FileListView.h"
#include "TolvanUI/views/deck/ErrorBox.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/progress/HeaderRule.h"
#include "TolvanUI/views/diff/CommitBox.h"
#include "TolvanUI/views/diff/DiffCardHeaderTexts.h"
#include "TolvanUI/views/diff/DiffCardViewFiles.h"
#include "TolvanUI/views/diff/DiffCardViewSymbols.h"
#include "TolvanUI/views/diff/DiffCardViewTones.h"
#include "TolvanUI/views/diff/FileDiffPane.h"
#include "TolvanUI/views/diff/OperationBar.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// A plain widget paints nothing of its own, so the line is its auto-filled background, coloured
// through the Window role.
QWidget* diffCardViewLine(QWidget* parent, bool vertical, DiffCardViewTones& tones) {
    auto* line = new QWidget(parent);
    if (vertical) line->setFixedWidth(1);
    else line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    tones.add(line, PaletteRole::Line, QPalette::Window);
    return line;
}

// The first load of a card shown before it loaded: the repository's refs
// first when the window has none, then the card. Holds the card weakly.
QCoro::Task<> diffCardViewLoad(QPointer<DiffCardModel> diff, std::function<QCoro::Task<>(std::string)> loadRefs) {
    // An empty function means the refs are there already. The model may be destroyed while the
    // refs load, so the pointer is checked again after the wait.
    if (loadRefs) {
        co_await loadRefs(diff->repoID());
        if (!diff) co_return;
    }
    co_await diff->load();
}

}  // namespace

// The model is kept by reference and must outlive the view. The build calls run in the order the
// rows stand from top to bottom, and the signals are connected after them because the slots use
// the finished widgets.
DiffCardView::DiffCardView(DiffCardModel& diff, DiffCardViewWindow window, DiffCardViewParts parts,
                           SystemActions* system, QWidget* parent)
    : QWidget(parent),
      diff_(diff),
      window_(std::move(window)),
      parts_(std::move(parts)),
      system_(system),
      tones_(this) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildFactsRow();
    header_ = new DiffCardHeader(diff_, window_, parts_, this);
    layout->addWidget(header_);
    rule_ = new HeaderRule(this);
    layout->addWidget(rule_);
    buildNoteRow();
    buildGitBars();
    buildBody();

    for (auto signal : {&DiffCardModel::summaryChanged, &DiffCardModel::rangeChanged})
        connect(&diff_, signal, this, &DiffCardView::refresh);
    // The permissions and hooks follow the range: a range edited into HEAD
    // against the working tree stages from then on, and out of it no more.
    connect(&diff_, &DiffCardModel::rangeChanged, this, [this] {
        refreshFactsRow();
        applyPermissions();
        installHooks();
    });
    // Kept apart from refresh, so that selecting a file or marking it viewed fills the list again
    // without choosing the page anew.
    for (auto signal : {&DiffCardModel::summaryChanged, &DiffCardModel::statusChanged, &DiffCardModel::selectionChanged,
                        &DiffCardModel::rangeChanged})
        connect(&diff_, signal, this, &DiffCardView::refreshList);
    for (auto signal : {&DiffChangeList::viewedChanged, &DiffChangeList::changed})
        connect(&diff_.list(), signal, this, &DiffCardView::refreshList);
    connect(&diff_.staging(), &DiffStaging::permissionsChanged, this, &DiffCardView::refreshList);
    connect(header_, &DiffCardHeader::tabChanged, this, &DiffCardView::refresh);
    // Git rights come from the window, so the model's signals do not report a change in them.
    // Permissions are applied first, so that both refreshes see the new ones.
    if (window_.watch)
        window_.watch(this, [this] {
            applyPermissions();
            refresh();
            header_->refresh();
        });
    refresh();
    refreshList();
}

DiffCardView::~DiffCardView() = default;

std::function<QWidget*(const CardContext&, WorkspaceCard&, QWidget*)> DiffCardView::contentFactory(
    SystemActions& system, DiffCardViewParts parts, std::function<bool(const QWidget*)> panelOpen) {
    // The system actions are captured by reference and must outlive the factory and its views,
    // while each view gets its own copy of parts. A card with another kind of model gets null.
    return [&system, parts = std::move(parts), panelOpen = std::move(panelOpen)](
               const CardContext& context, WorkspaceCard& card, QWidget* parent) -> QWidget* {
        auto* diff = dynamic_cast<DiffCardModel*>(&card.model());
        if (!diff) return nullptr;
        DiffCardViewWindow window = DiffCardViewWindow::of(context);
        // Without a test of its own the factory leaves the one that came with the context.
        if (panelOpen) window.panelOpen = panelOpen;
        return new DiffCardView(*diff, std::move(window), parts, &system, parent);
    };
}

void DiffCardView::buildFactsRow() {
    // With no facts to show, factsRow_ stays null, which refreshFactsRow checks for.
    if (!window_.worktreeFacts) return;
    factsRow_ = new QWidget(this);
    auto* column = new QVBoxLayout(factsRow_);
    column->setContentsMargins(0, 0, 0, 0);
    if (QWidget* line = window_.worktreeFacts(diff_.repoID(), factsRow_)) column->addWidget(line);
    layout()->addWidget(factsRow_);
    refreshFactsRow();
}

void DiffCardView::refreshFactsRow() {
    if (!factsRow_) return;
    // A review of a worktree's uncommitted work against a base: never the
    // plain changes card, never a main checkout (its id has no "--").
    const bool review = diff_.range().to() == "WORKTREE" && diff_.range().from() != "HEAD" &&
                        diff_.repoID().find("--") != std::string::npos;
    // An id like "app--fix" from main to WORKTREE shows the row; the same id from HEAD hides it.
    factsRow_->setVisible(review);
}

// Built once for every card, whatever its rights; refresh decides whether it shows.
void DiffCardView::buildNoteRow() {
    noteRow_ = new QWidget(this);
    auto* column = new QVBoxLayout(noteRow_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* inner = new QWidget(noteRow_);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(8);
    row->addWidget(new DiffCardViewSymbol(QStringLiteral("laptopcomputer"), PaletteRole::Secondary, 11, inner), 0,
                   Qt::AlignVCenter);
    auto* text = new QLabel(DiffCardHeaderTexts::noGitWritesNote(), inner);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(PartPaint::font(12));
    tones_.add(text, PaletteRole::Secondary);
    row->addWidget(text, 1);
    column->addWidget(inner);
    column->addWidget(diffCardViewLine(noteRow_, false, tones_));
    layout()->addWidget(noteRow_);
}

void DiffCardView::buildGitBars() {
    // Under the header: the operation bar, then the commit box, each with
    // its rule below; either shows only while refreshGitBars says so.
    operationBar_ = new OperationBar(
        diff_, window_, [this](const std::string& path) { diff_.fileLoads().selectFile(path); }, this);
    layout()->addWidget(operationBar_);
    operationRule_ = diffCardViewLine(this, false, tones_);
    layout()->addWidget(operationRule_);
    commitBox_ = new CommitBox(diff_, window_, this);
    layout()->addWidget(commitBox_);
    commitRule_ = diffCardViewLine(this, false, tones_);
    layout()->addWidget(commitRule_);
    // refresh does not listen to the status, so the bars need this connection of their own.
    connect(&diff_, &DiffCardModel::statusChanged, this, &DiffCardView::refreshGitBars);
}

// The operation bar needs both a yes from shows and inputs that hold a value; if either is
// missing, the bar and its rule go.
void DiffCardView::refreshGitBars() {
    const bool workingTree = diff_.range().isWorkingTree();
    const std::optional<OperationBarState::Inputs> operation =
        OperationBarState::shows(workingTree, window_.ownBox(), diff_.status())
            ? OperationBarState::inputs(diff_.status(), window_.gitBusy(diff_.repoID()))
            : std::nullopt;
    // Set before the bar is shown, so it never appears with the inputs of an earlier state.
    if (operation) operationBar_->setInputs(*operation);
    operationBar_->setVisible(operation.has_value());
    operationRule_->setVisible(operation.has_value());
    const bool commits = CommitBoxState::shows(workingTree, window_.mayWriteGit(), diff_.status());
    commitBox_->setVisible(commits);
    commitRule_->setVisible(commits);
    // A hidden commit box is not refreshed; it catches up here the next time it shows.
    if (commits) commitBox_->refresh();
}

// Pages are chosen by pointer, so their order in the stack carries no meaning.
void DiffCardView::buildBody() {
    body_ = new QStackedWidget(this);
    errorHolder_ = new QWidget(body_);
    auto* errorLayout = new QVBoxLayout(errorHolder_);
    errorLayout->setContentsMargins(12, 12, 12, 12);
    body_->addWidget(errorHolder_);

    progress_ = new QWidget(body_);
    auto* centre = new QVBoxLayout(progress_);
    auto* progress = new QProgressBar(progress_);
    // An equal minimum and maximum of 0 makes Qt show a busy bar without a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(60, 6);
    centre->addWidget(progress, 0, Qt::AlignCenter);
    body_->addWidget(progress_);

    commits_ = parts_.commitList ? parts_.commitList(diff_, body_) : nullptr;
    // Without a commit list an empty page takes its place, so refresh can switch to commits_
    // without a null check.
    if (!commits_) commits_ = new QWidget(body_);  // the commit list's slot
    body_->addWidget(commits_);

    filesPage_ = new QWidget(body_);
    auto* across = new QHBoxLayout(filesPage_);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(0);
    list_ = new FileListView(system_, filesPage_);
    list_->setFixedWidth(kListWidth);
    list_->setAutoFillBackground(true);
    tones_.add(list_, PaletteRole::Surface, QPalette::Window);
    list_->list().setActions(DiffCardViewFiles::actions(diff_));
    across->addWidget(list_);
    across->addWidget(diffCardViewLine(filesPage_, true, tones_));
    pane_ = new FileDiffPane(diff_, window_, parts_, system_, filesPage_);
    across->addWidget(pane_, 1);
    body_->addWidget(filesPage_);
    layout()->addWidget(body_);
}

// The first match wins: an error, then no summary yet, then the tab. An error therefore covers a
// summary left from an earlier load.
void DiffCardView::refresh() {
    const bool workingTree = diff_.range().isWorkingTree();
    // The thin rule shows loading only over content that is already there; a first load has the
    // progress page instead.
    rule_->setLoading(diff_.result().loading() && diff_.result().summary().has_value());
    // A window that may not write Git says where commits happen instead of
    // offering the commit box.
    noteRow_->setVisible(workingTree && !window_.mayWriteGit());
    refreshGitBars();
    // A working-tree card has no commits tab.
    const Tab tab = workingTree ? Tab::Files : header_->tab();
    if (diff_.result().error()) {
        // The box is rebuilt only for a different error, so repeated refreshes keep the same
        // widget. Once the error clears, the box stays on its hidden page and is used again if the
        // same error returns.
        if (!errorBox_ || shownError_ != diff_.result().error()) {
            delete errorBox_;
            errorBox_ = new ErrorBox(*diff_.result().error(), std::nullopt, errorHolder_);
            errorHolder_->layout()->addWidget(errorBox_);
            shownError_ = diff_.result().error();
        }
        shows_ = Shows::Error;
        body_->setCurrentWidget(errorHolder_);
    } else if (!diff_.result().summary()) {
        shows_ = Shows::Progress;
        body_->setCurrentWidget(progress_);
    } else if (tab == Tab::Commits) {
        shows_ = Shows::Commits;
        body_->setCurrentWidget(commits_);
    } else {
        shows_ = Shows::Files;
        body_->setCurrentWidget(filesPage_);
    }
}

void DiffCardView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) tones_.apply();
}

void DiffCardView::refreshList() { list_->list().setCard(DiffCardViewFiles::card(diff_)); }

// Runs on each show, not just the first. resetRange drops a ref that was typed but not confirmed
// before the card was hidden. Hooks and permissions live in the model, so this view sets its own
// again whenever it appears.
void DiffCardView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loadIfNeeded();
    header_->resetRange();
    installHooks();
    applyPermissions();
    list_->list().shown();
}

// The flag sits in the model, so a new view on a model that was loaded before does not load it
// again.
void DiffCardView::loadIfNeeded() {
    if (diff_.wasLoaded()) return;
    // Set at once, so two triggers start one load.
    diff_.setWasLoaded(true);
    std::function<QCoro::Task<>(std::string)> loadRefs;
    // Refs the window already has are not fetched a second time.
    if (!window_.refs(diff_.repoID())) loadRefs = window_.loadRefs;
    // The task starts at once and runs on after this local is gone.
    auto loading = diffCardViewLoad(QPointer<DiffCardModel>(&diff_), std::move(loadRefs));
}

// The hooks stay in the model and may be called after this view is gone, so they capture copies of
// the window's functions and a weak model pointer, never the view.
void DiffCardView::installHooks() {
    QPointer<DiffCardModel> model(&diff_);
    const auto openLink = window_.openLink;
    // Links work on every range, so this hook is set before the working-tree test. It reads the
    // range when a link is opened, not when it is installed.
    diff_.setOpen([model, openLink](const GitLink& link) {
        if (model && openLink) openLink(link, model->repoID(), model->range().to(), model);
    });
    // Other cards keep what their hooks held, so they neither stage nor resolve.
    if (!diff_.range().isWorkingTree()) return;
    // Made for the repository right now; a missing hook leaves an empty function, and the request
    // is then dropped without effect.
    GitStepAreas::StageHook stage = window_.stageHook ? window_.stageHook(diff_.repoID()) : GitStepAreas::StageHook();
    // A step on a busy checkout is refused by the window's runner, which says
    // so; the card hands every request on and decides nothing here.
    diff_.staging().setOnStage([stage](const DiffStageRequest& request) {
        if (stage) stage(request);
    });
    GitStepAreas::RollbackHook rollback = window_.rollbackHook ? window_.rollbackHook() : GitStepAreas::RollbackHook();
    diff_.staging().setOnRollback([rollback](const PendingDiscard& discard) {
        if (rollback) rollback(discard);
    });
    // Taking a side and resolving both need the repository's id, which is read from the model at
    // the time of the call.
    const auto take = window_.takeSide;
    diff_.staging().setOnTake([model, take](const std::string& path, GitConflictSide side) {
        if (model && take) take(model->repoID(), path, side);
    });
    const auto resolve = window_.resolve;
    diff_.staging().setOnConflict([model, resolve](const std::string& path) {
        if (model && resolve) resolve(model->repoID(), path);
    });
}

// The first right follows the window's Git writes, the other two its own box, and all need a
// working-tree range. A window that may write Git but has no own box gives true, false, false; a
// range between two commits gives false three times, which also covers hooks left from an earlier
// range.
void DiffCardView::applyPermissions() {
    const bool workingTree = diff_.range().isWorkingTree();
    const bool writes = window_.mayWriteGit();
    const bool own = window_.ownBox();
    diff_.staging().setPermissions(workingTree && writes, workingTree && own, workingTree && own);
}

}  // namespace tolvan::ui
