#pragma once
// The strip under an editable result grid: a warning while the card was
// changed or closed on another device, then either the edit strip (access
// badge, the staged count or the keys hint, the last error, a spinner while
// a write runs, Preview, Revert and Save) or the line that says why the grid
// cannot be edited. Everything it shows is read from the grid's editor; its
// buttons call the editor or the host's save. GUI thread only.

#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/grid/GridEditBarState.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"

class QAction;
class QLabel;
class QProgressBar;

namespace tolvan::ui {

class AccessBadge;
class BarButton;
class GridData;
class GridEditor;
class PartButton;

class GridEditBar : public QWidget {
    Q_OBJECT
public:
    using DataSource = std::function<const GridData&()>;

    // `data` gives the grid's rows as the host holds them now (for Preview);
    // `save` is the host's save, which runs the editor's save as a task.
    GridEditBar(GridEditor& editor, DataSource data, std::function<void()> save, QWidget* parent = nullptr);

    // True while the host card is the workspace's active card: only then
    // does Ctrl+S save.
    void setActive(bool active);
    const GridEditBarState& state() const { return state_; }

    // The parts, for tests.
    QWidget* warningStrip() const { return warning_; }
    QWidget* editStrip() const { return edit_; }
    QWidget* refusalStrip() const { return refusal_; }
    QLabel* countLabel() const { return count_; }
    QLabel* errorLabel() const { return error_; }
    QProgressBar* spinner() const { return spinner_; }
    PartButton* previewButton() const { return preview_; }
    PartButton* revertButton() const { return revert_; }
    BarButton* saveButton() const { return save_; }
    PartButton* discardButton() const { return discard_; }
    BarButton* warningSaveButton() const { return warningSave_; }
    QAction* saveKeyAction() const { return saveKey_; }

    // Reads the editor again now (its change signals do it one turn later).
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void scheduleRefresh();
    void buildWarning();
    void buildEdit();
    void buildRefusal();
    void replaceSaveButtons();
    void applyTones();

    QPointer<GridEditor> editor_;
    DataSource data_;
    std::function<void()> saveAction_;
    bool active_ = false;
    CoalescedCall refreshOnce_{this, [this] { refresh(); }};
    GridEditBarState state_;
    std::optional<GridEditBarState> shown_;

    QWidget* warning_ = nullptr;
    QLabel* warningText_ = nullptr;
    QLabel* warningIcon_ = nullptr;
    PartButton* discard_ = nullptr;
    BarButton* warningSave_ = nullptr;
    QWidget* edit_ = nullptr;
    AccessBadge* badge_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* error_ = nullptr;
    QProgressBar* spinner_ = nullptr;
    PartButton* preview_ = nullptr;
    PartButton* revert_ = nullptr;
    BarButton* save_ = nullptr;
    QWidget* refusal_ = nullptr;
    QLabel* refusalIcon_ = nullptr;
    QLabel* refusalText_ = nullptr;
    QAction* saveKey_ = nullptr;
};

}  // namespace tolvan::ui
