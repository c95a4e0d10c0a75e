#pragma once
// Keeps a save sheet on screen exactly while the grid's editor has one: a
// new sheet (a new id) replaces the shown one, an emptied sheet closes it,
// and the editor's saving state reaches Apply. GUI thread only.

#include <functional>

#include <QObject>
#include <QPointer>

class QWidget;

namespace tolvan::ui {

class GridEditor;
class GridSaveSheet;
class SystemActions;

class GridSaveSheetPresenter : public QObject {
    Q_OBJECT
public:
    // `apply` is the host's Apply; closing the sheet runs the editor's closeSheet.
    GridSaveSheetPresenter(GridEditor& editor, SystemActions& system, std::function<void()> apply, QWidget* window);

    GridSaveSheet* sheet() const;
    // Follows the editor now (its change signals do it one turn later).
    void present();

private:
    QPointer<GridEditor> editor_;
    SystemActions& system_;
    std::function<void()> apply_;
    QPointer<QWidget> window_;
    QPointer<GridSaveSheet> sheet_;
};

}  // namespace tolvan::ui
