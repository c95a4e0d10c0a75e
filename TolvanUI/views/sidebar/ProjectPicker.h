#pragma once
// The project menu in a window's strip: a plain button showing the
// project's symbol, its name and an up-down chevron, whose menu is built
// from the picker's state each time it opens (and again when the lists
// change while it is open). The New Project sheet and the delete question
// open from that state; the folder chooser is the desktop's. GUI thread only.

#include <QPointer>
#include <QToolButton>

#include "TolvanUI/models/runtime/WindowActions.h"
#include "TolvanUI/models/scope/SidebarAreas.h"

class QMenu;
class QMessageBox;

namespace tolvan::ui {

class PartPromptSheet;
class Prefs;
class ProjectPickerState;
class SystemActions;

class ProjectPicker : public QToolButton {
    Q_OBJECT
public:
    // Title-strip metrics: 4 px either side, 7 px between the pieces, 22 px high.
    static constexpr int kPadding = 4;
    static constexpr int kSpacing = 7;
    static constexpr int kHeight = 22;
    static constexpr int kSymbolFrame = 14;

    ProjectPicker(const SidebarAreas& areas, Prefs& prefs, SystemActions& system, WindowActions actions,
                  QWidget* parent = nullptr);

    ProjectPickerState& state() const { return *state_; }
    QMenu* pickerMenu() const { return menu_; }
    // The open New Project sheet and delete question; none while closed.
    PartPromptSheet* newProjectSheet() const;
    QMessageBox* deleteAlert() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The name as painted at the current width, elided only when squeezed.
    QString paintedName() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fillMenu();
    void refresh();
    void presentNaming();
    void presentDeletion();
    QFont nameFont() const;
    int nameWidth() const;

    ProjectPickerState* state_ = nullptr;  // child
    QMenu* menu_ = nullptr;
    QPointer<PartPromptSheet> sheet_;
    QPointer<QMessageBox> alert_;
};

}  // namespace tolvan::ui
