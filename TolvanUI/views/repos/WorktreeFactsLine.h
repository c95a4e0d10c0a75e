#pragma once
// The facts of the worktree a diff card reviews, on one line above the
// card's header: where it branched off, its .env database, its last change
// and its agent's last word, with the whole story in the tool tip, and
// "Add Connection…" while no saved connection is named by its .env. Shows
// nothing (and takes no room) for a main checkout, an unknown checkout or a
// worktree without facts. Drawn afresh whenever the window's worktrees,
// connections or agent marks change; ages are as of the last drawing.
// GUI thread only.

#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/repos/WorktreeFacts.h"
#include "TolvanUI/models/scope/GitAreas.h"

namespace tolvan::ui {

class OpenCards;
class PartButton;

class WorktreeFactsLine : public QWidget {
    Q_OBJECT
public:
    WorktreeFactsLine(const GitAreas& git, OpenCards& workspace, std::string checkout, QWidget* parent = nullptr);

    const std::vector<WorktreeFactsGroup>& groups() const { return groups_; }
    // The facts as plain text, " · " between the groups.
    QString text() const { return WorktreeFacts::plainText(groups_); }
    // The tool tip's lines, joined by line feeds.
    const QString& help() const { return help_; }
    // Shown while the worktree's .env database may be added.
    PartButton* addConnectionButton() const { return add_; }
    // Reads the model again.
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect textRect() const;
    void placeButton();

    WeakAreas<GitAreas> git_;
    OpenCards& workspace_;  // the window's; checked through git_
    std::string checkout_;
    std::vector<WorktreeFactsGroup> groups_;
    QString help_;
    PartButton* add_ = nullptr;
};

}  // namespace tolvan::ui
