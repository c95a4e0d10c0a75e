#pragma once
// The status bar's database piece for a checkout: "·" and the short name of
// the database its .env points at, red for a saved production connection.
// A click opens the database popover through the window's flag; the popover
// follows that flag, so the root view and the popover's own buttons close it
// by clearing it. GUI thread only.

#include <optional>
#include <string>

#include <QAbstractButton>
#include <QPointer>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/scope/ShellAreas.h"
#include "TolvanUI/models/window/StatusDatabaseLook.h"
#include "TolvanUI/views/design/popups/StatusPopover.h"

namespace tolvan::ui {

class GitReads;
class StatusPopover;

class StatusDatabase : public QAbstractButton {
    Q_OBJECT
public:
    // None when the checkout has no loaded worktree or its .env names no database.
    static StatusDatabase* make(const ShellAreas& areas, const std::string& checkout, QWidget* parent);
    ~StatusDatabase() override;

    const DatabaseLabel& label() const { return label_; }
    StatusPopover* popover() const { return popover_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatusDatabase(const ShellAreas& areas, GitWorktree worktree, DatabaseLabel label, QWidget* parent);
    void followFlag();

    const ShellAreas areas_;
    QPointer<GitReads> git_;  // gone with the window
    GitWorktree worktree_;
    DatabaseLabel label_;
    QPointer<StatusPopover> popover_;
};

}  // namespace tolvan::ui
