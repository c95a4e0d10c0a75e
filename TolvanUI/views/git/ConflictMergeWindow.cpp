/*
 * Shows one conflict merge in a file merge view, with an error strip and a note strip above its
 * content. Opening makes the view first, then the window object as its child, and builds the
 * strips before the view is shown. From then on state comes in through update, which stores the
 * merge and sets strips and question to match it. The user's choices go out through the actions,
 * each with the merge as last stored.
 */
#include "TolvanUI/views/git/ConflictMergeWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

#include "TolvanUI/models/git/questions/GitDialogTexts.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/git/GitAlertBox.h"
#include "TolvanUI/views/merge/FileMergeView.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// A strip on a faint fill of its tone.
class ConflictMergeWindowStrip : public QWidget {
public:
    ConflictMergeWindowStrip(PaletteRole tone, QWidget* parent) : QWidget(parent), tone_(tone) {}

protected:
    // The tone is looked up at each paint, so a repaint after a theme change picks up the new
    // colour.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Palette::withOpacity(Palette::color(tone_, this), 0.12));
    }

private:
    PaletteRole tone_;
};

// Plain text keeps angle brackets in a message from being read as markup, and the text can be
// selected for copying. The ignored width hint lets a long message wrap instead of widening the
// window.
QLabel* conflictMergeWindowText(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// Makes a hidden strip and hands back its label and row, so the caller can set the text later and
// append buttons. The label takes all spare width, which pushes such buttons to the right edge.
QWidget* conflictMergeWindowStrip(PaletteRole tone, const QString& symbol, QLabel*& text, QHBoxLayout*& row,
                                  QWidget* parent) {
    auto* strip = new ConflictMergeWindowStrip(tone, parent);
    row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 7, 12, 7);
    row->setSpacing(8);
    auto* icon = new QLabel(strip);
    icon->setPixmap(IconSet::icon(symbol, Palette::color(tone, parent), 12).pixmap(12, 12));
    row->addWidget(icon);
    text = conflictMergeWindowText(strip);
    row->addWidget(text, 1);
    strip->hide();
    return strip;
}

}  // namespace

// Being a child of the view, this object is deleted together with it.
ConflictMergeWindow::ConflictMergeWindow(FileMergeView* view, const ConflictMerge& merge, Actions actions)
    : QObject(view), view_(view), merge_(merge), actions_(std::move(actions)) {}

// The view wants its callbacks before the window object exists, so they share a slot that is
// filled once it is made. While the slot is empty, or after the window is gone, they do nothing.
// The merge must have a session, which is dereferenced here.
ConflictMergeWindow* ConflictMergeWindow::open(QWidget* parent, const ConflictMerge& merge, Prefs& prefs,
                                               Actions actions) {
    // The window's actions reach it through the window object, which goes
    // with the view, so a late action finds the merge as last shown.
    auto window = std::make_shared<QPointer<ConflictMergeWindow>>();
    auto apply = [window] {
        if (*window && (*window)->actions_.apply) (*window)->actions_.apply((*window)->merge_, false);
    };
    auto cancel = [window] {
        if (*window && (*window)->actions_.cancel) (*window)->actions_.cancel((*window)->merge_, false);
    };
    auto* view = new FileMergeView(*merge.session, GitDialogTexts::fileName(merge.path), apply, cancel, prefs, parent);
    view->setOwnerCloses(true);
    view->setFooterNote(GitDialogTexts::conflictMergeNote());
    // Closing the view deletes it and the window object with it, so the returned pointer must not
    // be used after that.
    view->setAttribute(Qt::WA_DeleteOnClose);
    auto* made = new ConflictMergeWindow(view, merge, std::move(actions));
    *window = made;
    made->build();
    view->open();
    return made;
}

void ConflictMergeWindow::build() {
    auto* layout = qobject_cast<QVBoxLayout*>(view_->layout());
    QHBoxLayout* errorRow = nullptr;
    errorBar_ = conflictMergeWindowStrip(PaletteRole::Amber, QStringLiteral("exclamationmark.triangle.fill"),
                                         errorText_, errorRow, view_);
    reload_ = new PartButton(QStringLiteral("Reload"), PartButton::Look::Neutral, errorBar_);
    reload_->setToolTip(
        QStringLiteral("Read the file and the three sides again and merge anew. "
                       "What was picked or typed here is lost."));
    overwrite_ = new PartButton(QStringLiteral("Overwrite"), PartButton::Look::Neutral, errorBar_);
    overwrite_->setToolTip(QStringLiteral("Write this result over what is on disk now, then mark it resolved."));
    errorRow->addWidget(reload_);
    errorRow->addWidget(overwrite_);
    connect(reload_, &QAbstractButton::clicked, this, [this] {
        if (actions_.reload) actions_.reload(merge_);
    });
    // The same action as the view's own apply, but with true where that one passes false.
    connect(overwrite_, &QAbstractButton::clicked, this, [this] {
        if (actions_.apply) actions_.apply(merge_, true);
    });
    QHBoxLayout* noteRow = nullptr;
    noteBar_ = conflictMergeWindowStrip(PaletteRole::Green, QStringLiteral("checkmark.circle.fill"), noteText_, noteRow,
                                        view_);
    if (layout) {
        // The error strip goes on top and the note strip right below it, both before what the
        // layout already holds.
        layout->insertWidget(0, errorBar_);
        layout->insertWidget(1, noteBar_);
    }
    // The first state goes the same way as every later one, so strips and question are set in one
    // place.
    update(merge_);
}

void ConflictMergeWindow::update(const ConflictMerge& merge) {
    // Stored before anything else, since the question below reads its path from here and the
    // buttons pass it on.
    merge_ = merge;
    errorText_->setText(merge.error ? QString::fromStdString(*merge.error) : QString());
    errorBar_->setVisible(merge.error.has_value());
    // Both buttons sit inside the error strip, so they are seen only when there is an error and
    // the file changed on disk. Any other error shows its text alone.
    reload_->setVisible(merge.changedOnDisk);
    overwrite_->setVisible(merge.changedOnDisk);
    // The model notes when the file on disk has no conflict markers left.
    noteText_->setText(merge.diskNote ? QString::fromStdString(*merge.diskNote) : QString());
    noteBar_->setVisible(merge.diskNote.has_value());
    // The open question is remembered in drop_, so repeated updates that still ask do not stack a
    // second box.
    if (merge.askCancel && !drop_) showDropQuestion();
    if (!merge.askCancel && drop_) {
        ++dropGeneration_;  // closed by the model: no answer
        QPointer<QMessageBox> old = drop_;
        drop_ = nullptr;
        old->done(QDialog::Rejected);
    }
}

// Each question carries its own number, and an answer counts only while that number is current. A
// question opened as 1 and closed by the model moves the count to 2, so its callback sees 1
// against 2 and returns.
void ConflictMergeWindow::showDropQuestion() {
    const int generation = ++dropGeneration_;
    drop_ =
        GitAlertBox::open(view_, GitDialogTexts::dropMergeAlert(merge_.path), [this, generation](const QString& id) {
            if (generation != dropGeneration_) return;
            // Cleared before the action runs, so an update made from within the action finds no
            // open question to close and can ask anew.
            drop_ = nullptr;
            ++dropGeneration_;
            // Only the drop button's id gives up the merge; any other answer counts as going on
            // with it.
            if (id == QLatin1String(GitDialogTexts::kDropMerge)) {
                if (actions_.cancel) actions_.cancel(merge_, true);
            } else if (actions_.keepMerging) {
                actions_.keepMerging(merge_);
            }
        });
}

}  // namespace tolvan::ui
