#pragma once
// The presenter of the window's Git sheets whose records the window's Git
// questions hold: naming a stash and copying ignored files into a new
// worktree. A sheet shows while its record is set; a newer record replaces
// it, and closing it in any way clears the record (only while it is still
// the one held). The connection sheets of the same family (a connection
// read from a worktree, a connection to edit) are presented with the
// window's other connection sheets by the workspace view. GUI thread only.

#include <array>
#include <memory>

#include <QObject>

#include "TolvanUI/models/scope/GitAreas.h"

class QDialog;
class QWidget;

namespace tolvan::ui {

class GitDialogSlot;
struct GitDialogAnswers;

class GitSheets : public QObject {
    Q_OBJECT
public:
    enum class Sheet { Stash, CopyIgnored };

    // `answers` outlives this presenter.
    GitSheets(const GitAreas& areas, QWidget& window, const GitDialogAnswers& answers, QObject* parent = nullptr);
    ~GitSheets() override;

    QDialog* shown(Sheet which) const;

private:
    QDialog* makeStash(int generation);
    QDialog* makeCopyIgnored(int generation);
    GitDialogSlot& slot(Sheet which) const;

    GitAreas areas_;
    QWidget& window_;
    const GitDialogAnswers& answers_;
    std::array<std::unique_ptr<GitDialogSlot>, 2> slots_;
};

}  // namespace tolvan::ui
