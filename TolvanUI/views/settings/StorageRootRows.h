#pragma once
// The rows of the storage pane's Projects section: a group's header (fold
// chevron, title, "Open" pill, summary), which folds and unfolds the group
// when clicked anywhere, and a root's row with its counts, summary and its
// action menu (Free Memory, Rebuild, Clear…). GUI thread only.

#include <functional>

#include <QWidget>

#include "TolvanUI/models/runtime/Clock.h"

class QMenu;
class QToolButton;

namespace tolvan {
struct IndexUsage;
}

namespace tolvan::ui {

struct StorageGroup;

class StorageGroupHeader : public QWidget {
    Q_OBJECT
public:
    StorageGroupHeader(const StorageGroup& group, bool expanded, QWidget* parent = nullptr);
    bool expanded() const { return expanded_; }

Q_SIGNALS:
    void toggled();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool expanded_;
};

class StorageRootRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> freeMemory;
        std::function<void()> rebuild;
        std::function<void()> clear;
    };
    StorageRootRow(const IndexUsage& usage, Clock::WallTime now, Actions actions, QWidget* parent = nullptr);
    QToolButton* menuButton() const { return button_; }
    QMenu* menu() const { return menu_; }

private:
    QToolButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
};

}  // namespace tolvan::ui
