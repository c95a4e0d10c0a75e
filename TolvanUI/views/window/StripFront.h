#pragma once
// The strip's left group: the project picker (a seam the window fills; a
// title label until then) and the sidebar toggle, 6 px apart. GUI thread only.

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/scope/ShellAreas.h"

class QHBoxLayout;
class QLabel;

namespace tolvan::ui {

class IconButton;
class ProjectScope;
class FramePanels;

class StripFront : public QWidget {
    Q_OBJECT
public:
    StripFront(const ShellAreas& areas, FramePanels& panels, QWidget* parent = nullptr);

    IconButton* sidebarToggle() const { return sidebarToggle_; }
    QWidget* projectPicker() const { return picker_; }
    // Replaces the project picker; the group owns it.
    void setProjectPicker(QWidget* picker);

private:
    void refreshTitle();

    QPointer<const ProjectScope> projects_;
    QPointer<FramePanels> panels_;
    QHBoxLayout* row_ = nullptr;
    QWidget* picker_ = nullptr;
    QLabel* title_ = nullptr;
    IconButton* sidebarToggle_ = nullptr;
};

}  // namespace tolvan::ui
