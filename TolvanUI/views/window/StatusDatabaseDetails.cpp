/*
 * Builds a fixed-width column once, in the constructor: a title, the note lines, and a row of
 * buttons for the actions that fit the worktree's database. The saved connection is looked up at
 * that moment and decides the actions; the click handlers then use that same copy. The widget does
 * not follow later model changes, but the status piece makes a new one each time it opens the
 * popover. Clicks go to the repo model through a guarded pointer.
 */
#include "TolvanUI/views/window/StatusDatabaseDetails.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/GitRepoAreas.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/window/StatusDatabaseLook.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/popups/StatusPopoverText.h"

namespace tolvan::ui {
namespace {

// The text width inside the two 14 px side margins set in the constructor: 300 - 28 = 272.
constexpr int kDetailsInner = StatusDatabaseDetails::kWidth - 28;

StatusPopoverText* detailsText(const QString& text, int pixels, QFont::Weight weight, PaletteRole role,
                               QWidget* parent) {
    auto* label = new StatusPopoverText(pixels, weight, role, kDetailsInner, parent);
    label->setLine(text);
    return label;
}

// Buttons show "&" literally.
QString buttonText(const QString& title) {
    // Copied because replace changes the string in place. "A & B" becomes "A && B", which a button
    // draws with a single "&"; a lone one would mark a shortcut letter and vanish.
    QString text = title;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

StatusDatabaseDetails::StatusDatabaseDetails(const ShellAreas& areas, GitWorktree worktree, QWidget* parent)
    : QWidget(parent), gitRepos_(&areas.gitRepos), worktree_(std::move(worktree)) {
    setObjectName(QStringLiteral("statusDatabaseDetails"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);

    auto* head = new QVBoxLayout;
    head->setSpacing(5);
    auto* title = detailsText(StatusDatabaseLook::title(worktree_), 12, QFont::Medium, PaletteRole::Ink, this);
    title->setObjectName(QStringLiteral("databaseTitle"));
    head->addWidget(title);
    for (const QString& line : StatusDatabaseLook::note(worktree_, areas.projects.allConnections()))
        head->addWidget(detailsText(line, 11, QFont::Normal, PaletteRole::Secondary, this));
    column->addLayout(head);

    const GitRepoAreas& repos = areas.gitRepos;
    const std::optional<DBConnection> saved = repos.worktreeConnection(worktree_);
    const auto actions = StatusDatabaseLook::actions(saved.has_value(), repos.canOfferEnvConnection(worktree_));
    // With nothing to offer, the column ends after the notes, with no empty button row or extra
    // spacing.
    if (actions.empty()) return;
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (const DatabaseAction action : actions) {
        const bool primary = action == DatabaseAction::AddConnection;
        auto* button = new PartButton(buttonText(StatusDatabaseLook::actionTitle(action)),
                                      primary ? PartButton::Look::Primary : PartButton::Look::Neutral, this);
        // action and saved are captured by value, as the locals are gone by the time of a click.
        connect(button, &PartButton::clicked, this, [this, action, saved] {
            if (!gitRepos_) return;
            switch (action) {
                // Reading saved->id rests on actions offering this one only when told that a
                // connection is saved; keep that rule if the choice of actions changes.
                case DatabaseAction::OpenInTables: gitRepos_->showConnectionInSidebar(saved->id); break;
                case DatabaseAction::EditConnection: gitRepos_->editWorktreeConnection(worktree_); break;
                case DatabaseAction::AddConnection: {
                    // Runs on after the popover closes; the model guards itself.
                    auto body = [gitRepos = gitRepos_, worktree = worktree_](CancelToken) -> QCoro::Task<> {
                        // The task works on its own copies of the pointer and the worktree, so it
                        // needs nothing from this widget. The model is tested when the body runs,
                        // as it may be gone by then.
                        if (gitRepos) co_await gitRepos->offerEnvConnection(worktree);
                    };
                    TaskHandle<>::start(std::move(body));
                    break;
                }
            }
        });
        row->addWidget(button);
    }
    // Keeps the buttons at their natural width on the left.
    row->addStretch(1);
    column->addLayout(row);
}

// Children are listed in the order they were created, which puts the title first; a label created
// before it in the constructor would take its place.
QStringList StatusDatabaseDetails::lines() const {
    QStringList texts;
    for (const QLabel* label : findChildren<QLabel*>()) texts << label->text();
    return texts;
}

QList<PartButton*> StatusDatabaseDetails::buttons() const { return findChildren<PartButton*>(); }

}  // namespace tolvan::ui
