#pragma once
// The sidebar's connections list on screen: the empty notice while the
// project has no connections, else the tree of connections, schemas and
// tables. It draws what its ConnectionsSection says and hands every click
// and menu choice back to it. GUI thread only.

#include <QPointer>
#include <QWidget>

namespace tolvan::ui {

class ConnectionsSection;
class SidebarEmpty;
class SidebarFrame;
class SidebarTree;

class ConnectionsSectionView : public QWidget {
    Q_OBJECT
public:
    ConnectionsSectionView(SidebarFrame& frame, QWidget* parent = nullptr);

    SidebarTree* tree() const { return tree_; }
    SidebarEmpty* empty() const { return empty_; }

private:
    void showRows();

    QPointer<SidebarFrame> frame_;
    QPointer<ConnectionsSection> section_;
    SidebarEmpty* empty_ = nullptr;
    SidebarTree* tree_ = nullptr;
};

}  // namespace tolvan::ui
