#pragma once
// The left column of a project window. Its SidebarFrame says which tab's
// section it shows (with `only`, that tab's alone) and carries out the
// requests posted to the sidebar; this widget shows the section and asks
// the removal question. The window's own sheets (new connection, edit,
// export, import) open from the window model's state. GUI thread only.

#include <optional>

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/sidebar/SidebarTab.h"

class QMessageBox;

namespace tolvan::ui {

class AppModel;
class ConnectionFiles;
class ConnectionsSectionView;
class FilesSectionView;
class SidebarFrame;
class SystemActions;

class Sidebar : public QWidget {
    Q_OBJECT
public:
    Sidebar(AppModel& model, SystemActions& system, ConnectionFiles* files, std::optional<SidebarTab> only,
            QWidget* parent = nullptr);

    SidebarFrame& frame() const { return *frame_; }
    ConnectionsSectionView* connectionsView() const { return connections_; }
    FilesSectionView* filesView() const { return files_; }
    QMessageBox* removalAlert() const { return alert_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSection();
    void presentRemoval();

    QPointer<AppModel> model_;
    SidebarFrame* frame_ = nullptr;  // child
    ConnectionsSectionView* connections_ = nullptr;
    FilesSectionView* files_ = nullptr;
    QPointer<QMessageBox> alert_;
};

}  // namespace tolvan::ui
