/*
 * Shows the section's rows as one column of widgets and keeps it in step with the model. Signals
 * from the section lead to showRows, which matches rows to existing widgets by key, reuses or
 * replaces them, makes the new ones through the factories in views_, and discards the rest.
 * standard wires the whole thing: it builds the model, gives it its hooks, fills in the factories
 * the caller left out and hands the model to the view as a child.
 */
#include "TolvanUI/views/repos/RepoSectionView.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "TolvanUI/models/repos/RepoRowActions.h"
#include "TolvanUI/models/repos/RepoSection.h"
#include "TolvanUI/models/repos/RepoSectionWindow.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/FramePanels.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/views/git/GitDialogAnswers.h"
#include "TolvanUI/views/git/RepoBranch.h"
#include "TolvanUI/views/git/StashActionsMenu.h"
#include "TolvanUI/views/repos/AgentsGroupView.h"
#include "TolvanUI/views/repos/RepoRowView.h"
#include "TolvanUI/views/repos/WorktreeRowView.h"
#include "TolvanUI/views/sidebar/SidebarEmpty.h"

namespace tolvan::ui {

RepoSectionView::RepoSectionView(const RepoAreas& areas, RepoSection& section, RepoSectionViews views, QWidget* parent)
    : QScrollArea(parent), git_(&areas.git.git), section_(&section), views_(std::move(views)) {
    setObjectName(QStringLiteral("repoSection"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both bars off, the full height has to come from the surrounding layout, which is why
    // the size hints pass on the column's height.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column_ = new QWidget(this);
    column_->setObjectName(QStringLiteral("repoSectionColumn"));
    column_->setAutoFillBackground(false);
    layout_ = new QVBoxLayout(column_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    setWidget(column_);
    // The column gets the layout requests of its rows, so the view has to watch it to hear of
    // them.
    column_->installEventFilter(this);
    viewport()->setAutoFillBackground(false);

    // This and the git notice are made once and reused: showRows only adds them to the layout and
    // shows or hides them, so both must exist before its first run.
    empty_ = new SidebarEmpty(
        QStringLiteral("No repositories."), QStringLiteral("Add Folder\u2026"),
        QStringLiteral("A folder with a git checkout brings its branches, worktrees and changes."), column_);
    QPointer<RepoSection> owner(section_);
    connect(empty_, &SidebarEmpty::addClicked, this, [owner] {
        if (owner) owner->addRepo();
    });
    missing_ = new QWidget(column_);
    missing_->setObjectName(QStringLiteral("repoGitMissing"));
    auto* missingColumn = new QVBoxLayout(missing_);
    missingColumn->setContentsMargins(8, 8, 8, 8);
    missingText_ = new QLabel(missing_);
    missingText_->setTextFormat(Qt::PlainText);
    missingText_->setWordWrap(true);
    missingColumn->addWidget(missingText_);
    auto* again = new QPushButton(QStringLiteral("Check Again"), missing_);
    connect(again, &QPushButton::clicked, this, [git = git_] {
        if (git) auto checking = git->checkGitAgain();
    });
    missingColumn->addWidget(again, 0, Qt::AlignLeft);

    connect(section_, &RepoSection::rowsChanged, this, &RepoSectionView::showRows);
    connect(section_, &RepoSection::hoveredChanged, this, &RepoSectionView::showRows);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [owner](Qt::ApplicationState state) {
            if (owner && state == Qt::ApplicationActive) owner->actions().refreshOnActivation();
        });
    // Refreshed after the signals are connected, so no change is missed. The direct call to
    // showRows fills the column even if the refresh reports no change.
    section_->refresh();
    showRows();
}

QSize RepoSectionView::sizeHint() const { return {200, column_->sizeHint().height()}; }

// The minimum height is that of the whole column, so a layout that honours it does not cut rows
// off; the width may shrink to nothing.
QSize RepoSectionView::minimumSizeHint() const { return {0, column_->minimumSizeHint().height()}; }

bool RepoSectionView::eventFilter(QObject* watched, QEvent* event) {
    // A row that folds or grows changes the column's height; the sidebar's
    // layout has to hear of it.
    if (watched == column_ && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

// The hooks and the add action are set before the view is made, because the view's constructor
// already refreshes the section. The section gets its parent last, as the view needs it to be
// constructed; from then on it is deleted with the view.
RepoSectionView* RepoSectionView::standard(std::function<void()> addFolder, const RepoAreas& areas,
                                           SystemActions& system, FramePanels& panels, QWidget* parent,
                                           RepoSectionViews views) {
    auto* section = new RepoSection({areas.git.git, areas.git.steps, areas.git.projects, areas.sidebar, areas.reporter,
                                     areas.cards, areas.git.clock, areas.prefs});
    RepoSectionHooks hooks;
    // The two hooks below hold this bare pointer, so the system actions must outlive the section.
    // The panels and the git areas are held weakly instead, and their hooks do nothing or return
    // no items once those are gone.
    SystemActions* actions = &system;
    hooks.copyText = [actions](const QString& text) { actions->copyText(text); };
    hooks.reveal = [actions](const QString& path) { actions->revealInFileManager(path); };
    QPointer<FramePanels> palette(&panels);
    hooks.openPalette = [palette](const QString& seed, const QString& scope) {
        if (!palette) return;
        palette->openPalette(seed);
        palette->setPaletteScope(scope);
    };
    RepoSectionWindow::fillHooks(hooks, areas.git.repos, areas.git.steps);
    const WeakAreas<GitAreas> weak(areas.git);
    hooks.stashActions = [weak](const std::string&, const GitStash& stash) {
        return weak ? StashActionsMenu::items(stash, weak->projects.ownBox()) : std::vector<MenuItemData>{};
    };
    hooks.chooseStashAction = [weak](const std::string& checkout, const GitStash& stash, const QString& id) {
        if (weak) StashActionsMenu::choose(*weak, checkout, stash, id, GitDialogAnswers::of(*weak).runStashAction);
    };
    section->setHooks(std::move(hooks));
    views = withWorktreeRows(
        std::move(views),
        WorktreeRowsContext{areas, system,
                            RepoSectionWindow::agentCalls(areas.git.repos, areas.git.steps, areas.workspace)});
    // A factory supplied by the caller is kept; this default only fills a gap.
    if (!views.branchLine) {
        views.branchLine = [git = areas.git](const std::string& repoId, QWidget* into) -> QWidget* {
            const auto repo = git.git.repo(repoId);
            // An unknown repository gives no widget. The header row then stays without a trailing
            // one, and showRows asks again on its next run.
            return repo ? new RepoBranch({git.window, git.git, git.steps, git.clock}, *repo, into) : nullptr;
        };
    }
    section->setAddRepo(std::move(addFolder));
    auto* view = new RepoSectionView(areas, *section, std::move(views), parent);
    section->setParent(view);
    return view;
}

// Fills in only the factories that are empty, so a caller can replace either one. Both defaults
// pass the hover signals of their widgets to the section, as RepoRowView does by direct call.
RepoSectionViews RepoSectionView::withWorktreeRows(RepoSectionViews views, const WorktreeRowsContext& rows) {
    if (!views.worktreeRow) {
        views.worktreeRow = [rows](RepoSection& owner, const RepoRow& row, QWidget* into) -> QWidget* {
            // A null result makes showRows leave the row out of the column.
            if (!row.worktree) return nullptr;
            auto* made = new WorktreeRowView(rows, *row.worktree, row.level, into);
            QObject::connect(made, &WorktreeRowView::hoverChanged, &owner, &RepoSection::setHovered);
            return made;
        };
    }
    if (!views.agentsGroup) {
        views.agentsGroup = [rows](RepoSection& owner, const RepoRow& row, QWidget* into) -> QWidget* {
            auto* made = new AgentsGroupView(rows, row.repoId, owner.agentsOpen(), into);
            QObject::connect(made, &AgentsGroupView::hoverChanged, &owner, &RepoSection::setHovered);
            return made;
        };
    }
    return views;
}

RepoSection& RepoSectionView::section() const { return *section_; }

// Null for an unknown key, and also for a widget that has since been destroyed, because the map
// holds weak pointers. showRows then makes a new one.
QWidget* RepoSectionView::rowView(const QString& key) const {
    const auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : it->second.data();
}

// Rebuilds the layout but not the widgets: deleting the layout items leaves the widgets alive
// under the column, to be added again in the new order. If the old keys are A and B and the model
// now has B and C, B is reused, C is made and A is deleted. Keys must be unique among the rows,
// since one view is kept for each.
void RepoSectionView::showRows() {
    if (!section_ || !git_) return;
    while (layout_->count() > 0) delete layout_->takeAt(0);
    std::map<QString, QPointer<QWidget>> kept;
    std::map<QString, RepoRow> placedRows;
    bool empty = false;
    bool missing = false;
    for (const RepoRow& row : section_->rows()) {
        if (row.kind == RepoRow::Kind::Empty) {
            empty = true;
            layout_->addWidget(empty_);
            continue;
        }
        if (row.kind == RepoRow::Kind::GitMissing) {
            missing = true;
            const auto advice = git_->missingAdvice();
            missingText_->setText(advice ? advice->text : QString());
            layout_->addWidget(missing_);
            continue;
        }
        QWidget* view = rowView(row.key);
        // True for rows whose widget comes from a factory and is not a RepoRowView; such a widget
        // cannot be updated through setRow.
        const bool placed = (row.kind == RepoRow::Kind::Worktree && views_.worktreeRow) ||
                            (row.kind == RepoRow::Kind::Agents && views_.agentsGroup);
        // A placed worktree row shows the worktree it was made with, so a
        // changed row gets a new view; the Agents group follows the model.
        if (view && placed && row.kind == RepoRow::Kind::Worktree) {
            // A worktree row with no record of its earlier data counts as changed, just like one
            // whose data differs.
            const auto before = placedRows_.find(row.key);
            if (before == placedRows_.end() || before->second != row) {
                // Deleted later, not at once: a hover signal from this very widget may have led
                // here, and it must survive until that call has returned.
                view->deleteLater();
                view = nullptr;
            }
        }
        if (placed) placedRows[row.key] = row;
        if (!view) {
            if (row.kind == RepoRow::Kind::Worktree && views_.worktreeRow)
                view = views_.worktreeRow(*section_, row, column_);
            else if (row.kind == RepoRow::Kind::Agents)
                view = views_.agentsGroup ? views_.agentsGroup(*section_, row, column_) : nullptr;
            else {
                auto* made = new RepoRowView(*section_, row, column_);
                // Only a header that asks for a branch line gets one.
                if (row.kind == RepoRow::Kind::Header && row.branchLine && views_.branchLine)
                    made->setTrailingWidget(views_.branchLine(row.repoId, made));
                view = made;
            }
            if (!view) continue;
        } else if (auto* plain = qobject_cast<RepoRowView*>(view); plain && !placed) {
            // The same widget goes on with the new data, so its hover and any press under way are
            // not lost.
            plain->setRow(row);
            if (row.kind == RepoRow::Kind::Header) {
                // A header reused for a row without a branch line drops its old one; otherwise a
                // line is made only if none is there, so an existing one keeps its state.
                if (!row.branchLine) plain->setTrailingWidget(nullptr);
                else if (!plain->trailingWidget() && views_.branchLine)
                    plain->setTrailingWidget(views_.branchLine(row.repoId, plain));
            }
        }
        kept[row.key] = view;
        layout_->addWidget(view);
        view->show();
    }
    // Needs the old map still in place: whatever is in it but not in kept belongs to a row that
    // has gone from the model.
    for (auto& [key, view] : byKey_)
        if (view && !kept.contains(key)) view->deleteLater();
    byKey_ = std::move(kept);
    placedRows_ = std::move(placedRows);
    empty_->setVisible(empty);
    missing_->setVisible(missing);
    // Takes up the spare height, so the rows stay together at the top when the column is taller
    // than they are. The next run removes it along with the other layout items.
    layout_->addStretch(1);
}

}  // namespace tolvan::ui
