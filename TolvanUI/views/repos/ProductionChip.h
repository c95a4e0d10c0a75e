#pragma once
// The red name of the saved production connection a worktree's .env points
// at. Never truncated: where its whole name does not fit it draws nothing,
// so it never squeezes its neighbours; it takes room only after them.
// Empty for any other worktree. GUI thread only.

#include <QString>
#include <QWidget>

#include "TolvanCore/git/worktrees/GitWorktree.h"

namespace tolvan::ui {

class GitRepoAreas;

class ProductionChip : public QWidget {
    Q_OBJECT
public:
    ProductionChip(const GitRepoAreas& repos, const GitWorktree& worktree, QWidget* parent = nullptr);

    // The connection's name; empty when there is no chip.
    static QString textFor(const GitRepoAreas& repos, const GitWorktree& worktree);
    const QString& text() const { return text_; }
    // Drawn only when its whole name fits the width it was given.
    bool isShowing() const { return !text_.isEmpty() && width() >= idealWidth(); }
    int idealWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace tolvan::ui
