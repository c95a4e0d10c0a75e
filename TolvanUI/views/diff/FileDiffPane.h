#pragma once
// The right-hand pane of a diff card's files tab: the selected file's header
// row (status, old and new path, line counts, collapse all, the blame or
// context error, the blame chip, open as a card, copy path and the viewed
// toggle), a hairline, and the file's patch, conflict panel, note, error or
// progress. It keeps no state of its own: it redraws from DiffCardModel
// whenever a property it reads changes, and every action is a model call,
// the model's open hook or the clipboard. The patch and the conflict panel
// come from the card's parts. GUI thread only.

#include <optional>
#include <string>

#include <QWidget>

#include "TolvanCore/base/APIError.h"
#include "TolvanUI/views/diff/DiffCardViewParts.h"
#include "TolvanUI/views/diff/DiffCardViewTones.h"
#include "TolvanUI/views/diff/DiffCardViewWindow.h"

class QLabel;
class QStackedWidget;

namespace tolvan {
struct GitFileChange;
}

namespace tolvan::ui {

class DiffCardModel;
class ErrorBox;
class FileDiffPaneButton;
class IconButton;
class SystemActions;

class FileDiffPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 26;

    // What the pane shows: a note in all its room (no file), or the file's
    // header over its conflict panel, patch, note, error or progress.
    enum class Shows { Note, Conflict, Patch, FileNote, Error, Progress };

    FileDiffPane(DiffCardModel& diff, const DiffCardViewWindow& window, const DiffCardViewParts& parts,
                 SystemActions* system, QWidget* parent = nullptr);

    Shows shows() const { return shows_; }
    // The note shown (either kind of note), empty otherwise.
    QString noteText() const;
    QLabel* statusLabel() const { return status_; }
    QLabel* oldPathLabel() const { return oldPath_; }
    QLabel* pathLabel() const { return path_; }
    // What git's status adds for a submodule: "(new commits, modified content)".
    QLabel* contentLabel() const { return submoduleContent_; }
    QLabel* additionsLabel() const { return additions_; }
    QLabel* deletionsLabel() const { return deletions_; }
    IconButton* collapseButton() const { return collapse_; }
    QLabel* errorLabel() const { return error_; }
    FileDiffPaneButton* blameChip() const { return blame_; }
    IconButton* openButton() const { return open_; }
    IconButton* copyButton() const { return copy_; }
    FileDiffPaneButton* viewedButton() const { return viewed_; }
    QWidget* patchWidget() const { return patch_; }
    QWidget* conflictWidget() const { return conflict_; }
    ErrorBox* errorBox() const { return errorBox_; }

    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildHeader(QWidget* file);
    void refreshHeader(const GitFileChange& change);
    void refreshContent(const GitFileChange& change);
    void showContent(Shows shows, QWidget* page);
    void copyPath();

    DiffCardModel& diff_;
    DiffCardViewWindow window_;
    DiffCardViewParts parts_;
    SystemActions* system_ = nullptr;
    DiffCardViewTones tones_;
    Shows shows_ = Shows::Note;
    QStackedWidget* pages_ = nullptr;
    QLabel* note_ = nullptr;
    QWidget* filePage_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* oldPath_ = nullptr;
    QLabel* arrow_ = nullptr;
    QLabel* path_ = nullptr;
    QLabel* submoduleContent_ = nullptr;
    QLabel* additions_ = nullptr;
    QLabel* deletions_ = nullptr;
    IconButton* collapse_ = nullptr;
    QLabel* error_ = nullptr;
    FileDiffPaneButton* blame_ = nullptr;
    IconButton* open_ = nullptr;
    IconButton* copy_ = nullptr;
    FileDiffPaneButton* viewed_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QLabel* fileNote_ = nullptr;
    QWidget* conflictHolder_ = nullptr;
    QWidget* conflict_ = nullptr;
    std::optional<std::string> conflictPath_;
    QWidget* patch_ = nullptr;
    QWidget* errorHolder_ = nullptr;
    ErrorBox* errorBox_ = nullptr;
    std::optional<APIError> shownError_;
    QWidget* progress_ = nullptr;
    std::string shownPath_;
};

}  // namespace tolvan::ui
