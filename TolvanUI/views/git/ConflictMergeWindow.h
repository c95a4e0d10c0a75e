#pragma once
// The merge window of a conflicted file of a checkout: the file merge view
// of the merge being edited, above it a bar that says why the last apply
// failed (with Reload and Overwrite when the file changed on disk meanwhile)
// and a note while the file on disk has no conflict markers left, and the
// question asked before picked or typed work is dropped. The window never
// closes by itself: Apply, Cancel, Escape and the window's close call the
// owner's actions, and the owner closes it when the model lets go of the
// merge. GUI thread only.

#include <functional>
#include <optional>

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include "TolvanUI/models/scope/questions/ConflictMerge.h"

class QLabel;
class QMessageBox;
class QWidget;

namespace tolvan::ui {

class FileMergeView;
class PartButton;
class Prefs;

class ConflictMergeWindow : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const ConflictMerge& shown, bool overwrite)> apply;
        std::function<void(const ConflictMerge& shown, bool force)> cancel;
        // Drops this window and opens the file's merge afresh.
        std::function<void(const ConflictMerge& shown)> reload;
        // The drop question went away without dropping.
        std::function<void(const ConflictMerge& shown)> keepMerging;
    };

    // Opens the window over `parent`; it goes with the merge view.
    static ConflictMergeWindow* open(QWidget* parent, const ConflictMerge& merge, Prefs& prefs, Actions actions);

    FileMergeView* view() const { return view_; }
    const ConflictMerge& shown() const { return merge_; }
    // The same merge (same key and session) as the model holds it now: the
    // bar, the note and the drop question follow it.
    void update(const ConflictMerge& merge);

    QWidget* errorBar() const { return errorBar_; }
    QLabel* errorLabel() const { return errorText_; }
    PartButton* reloadButton() const { return reload_; }
    PartButton* overwriteButton() const { return overwrite_; }
    QWidget* noteBar() const { return noteBar_; }
    QLabel* noteLabel() const { return noteText_; }
    QMessageBox* dropQuestion() const { return drop_; }

private:
    ConflictMergeWindow(FileMergeView* view, const ConflictMerge& merge, Actions actions);
    void build();
    void showDropQuestion();

    FileMergeView* view_;
    ConflictMerge merge_;
    Actions actions_;
    QWidget* errorBar_ = nullptr;
    QLabel* errorText_ = nullptr;
    PartButton* reload_ = nullptr;
    PartButton* overwrite_ = nullptr;
    QWidget* noteBar_ = nullptr;
    QLabel* noteText_ = nullptr;
    QPointer<QMessageBox> drop_;
    int dropGeneration_ = 0;
};

}  // namespace tolvan::ui
