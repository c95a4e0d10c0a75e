#pragma once
// The content of the status bar's database popover for one worktree: what
// its .env database is, and the buttons to open the saved connection in the
// sidebar, edit it, or add it from the .env. Each button is one window-model
// call; "Add Connection…" runs on after the popover is gone. GUI thread only.

#include <QPointer>
#include <QWidget>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/scope/ShellAreas.h"

class QLabel;

namespace tolvan::ui {

class GitRepoAreas;
class PartButton;

class StatusDatabaseDetails : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;

    StatusDatabaseDetails(const ShellAreas& areas, GitWorktree worktree, QWidget* parent = nullptr);

    QStringList lines() const;  // title, then the note lines
    QList<PartButton*> buttons() const;

private:
    QPointer<GitRepoAreas> gitRepos_;  // gone with the window
    GitWorktree worktree_;
};

}  // namespace tolvan::ui
