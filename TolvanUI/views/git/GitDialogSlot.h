#pragma once
// One place of the window where a Git question or sheet shows: at most one
// dialog, made from the record the model holds now. Showing again closes
// the one that showed without its answer, so a newer record replaces it
// and the old dialog's closing clears nothing. A dialog that closes by
// itself asks isCurrent() with the generation it was made in, and calls
// forget() before it answers. GUI thread only.

#include <functional>

#include <QDialog>
#include <QPointer>

class QDialog;

namespace tolvan::ui {

class GitDialogSlot {
public:
    // The dialog for the record set now, made with `generation`; none when
    // nothing is asked.
    using Make = std::function<QDialog*(int generation)>;

    explicit GitDialogSlot(Make make) : make_(std::move(make)) {}
    ~GitDialogSlot() { close(); }
    GitDialogSlot(const GitDialogSlot&) = delete;
    GitDialogSlot& operator=(const GitDialogSlot&) = delete;

    void refresh();
    // Closes the dialog showing, without its answer.
    void close();
    bool isCurrent(int generation) const { return generation == generation_; }
    // The dialog closed by itself: it is no longer this place's.
    void forget();
    QDialog* shown() const { return shown_; }

private:
    Make make_;
    QPointer<QDialog> shown_;
    int generation_ = 0;
};

}  // namespace tolvan::ui
