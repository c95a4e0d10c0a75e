#pragma once
// One worktree row of the repository section: its symbol (the unseen dot,
// the active mark, an agent's sparkles or a folder), its title, its branch
// or short head, its changed count and production chip, and an agent's
// detail line below. A click reviews what the worktree changed; hovering an
// inactive plain row offers "Work Here"; a secondary click opens its menu.
// It draws the model's values as they were when it was made; its list makes
// it again when they change. GUI thread only.

#include <optional>

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/repos/WorktreeRowLook.h"
#include "TolvanUI/views/repos/WorktreeRowsContext.h"

class QMenu;

namespace tolvan::ui {

class PartButton;
class ProductionChip;

class WorktreeRowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInset = 8;
    static constexpr int kIndent = 14;

    WorktreeRowView(const WorktreeRowsContext& context, GitWorktree worktree, int level, QWidget* parent = nullptr);
    ~WorktreeRowView() override;

    const GitWorktree& worktree() const { return worktree_; }
    const WorktreeRowLook& look() const { return look_; }
    // "w:" and the worktree id, the section's hover id of this row.
    QString rowId() const;
    bool isHovered() const { return hovered_; }
    PartButton* workHereButton() const { return workHere_; }
    ProductionChip* chip() const { return chip_; }
    QMenu* openMenu() const { return menu_; }
    // Builds the context menu and shows it at `globalPos`.
    QMenu* showMenu(const QPoint& globalPos);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, look_.height()}; }

Q_SIGNALS:
    void hoverChanged(const QString& rowId, bool inside);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layout;
    Layout layout() const;
    int contentLeft() const;
    void placeChildren();
    void setHovered(bool on);
    void fillMenu(QMenu& menu);

    WorktreeRowsContext context_;
    GitWorktree worktree_;
    int level_ = 1;
    WorktreeRowLook look_;
    bool hovered_ = false;
    PartButton* workHere_ = nullptr;
    ProductionChip* chip_ = nullptr;
    QPointer<QMenu> menu_;
};

}  // namespace tolvan::ui
