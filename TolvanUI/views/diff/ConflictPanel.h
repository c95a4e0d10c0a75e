#pragma once
// What a changes card shows for a conflicted file instead of its patch: the
// file's name with the number of conflicts its diff holds, what stands
// behind each side, and the ways out: the merge window, one side for the
// whole file after a question, or the raw markers in the patch view. Where
// the window may not resolve, a note and only the markers. It loads the
// file's conflict sides when shown and reads them, the file's diff and the
// card's right to resolve from the card model. GUI thread only.

#include <optional>
#include <string>

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "TolvanCore/git/status/GitConflictSide.h"

class QGridLayout;
class QLabel;
class QMessageBox;
class QPushButton;

namespace tolvan::ui {

class DiffCardModel;
class PartButton;

class ConflictPanel : public QWidget {
    Q_OBJECT
public:
    ConflictPanel(DiffCardModel& diff, std::string path, QWidget* parent = nullptr);

    const std::string& path() const { return path_; }
    // Shows another file; its sides load while the panel is shown.
    void setPath(std::string path);

    // The actions of the buttons.
    void resolveInMergeWindow();
    void askTake(GitConflictSide side);
    void showMarkers();

    // The side that waits for the question's answer, and its dialog.
    std::optional<GitConflictSide> pendingTake() const { return take_; }
    QMessageBox* takeDialog() const { return dialog_; }

    QLabel* titleLabel() const { return title_; }
    QLabel* oursLabel() const { return ours_; }
    QLabel* theirsLabel() const { return theirs_; }
    QLabel* noteLabel() const { return note_; }
    PartButton* mergeButton() const { return merge_; }
    QPushButton* takeOursButton() const { return takeOurs_; }
    QPushButton* takeTheirsButton() const { return takeTheirs_; }
    QPushButton* markersButton() const { return markers_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyColors();
    void loadSides();

    DiffCardModel& diff_;
    std::string path_;
    std::optional<GitConflictSide> take_;
    QPointer<QMessageBox> dialog_;
    QWidget* symbol_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* explanation_ = nullptr;
    QLabel* oursName_ = nullptr;
    QLabel* theirsName_ = nullptr;
    QLabel* ours_ = nullptr;
    QLabel* theirs_ = nullptr;
    PartButton* merge_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* takeOurs_ = nullptr;
    QPushButton* takeTheirs_ = nullptr;
    QPushButton* markers_ = nullptr;
};

}  // namespace tolvan::ui
