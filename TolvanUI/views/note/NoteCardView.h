#pragma once
// The note card's body: a plain multi-line editor over the note's text,
// with a muted placeholder while the note is empty. Every keystroke sets
// the model's text; a text the model takes from elsewhere (a stored body)
// replaces the editor's. An empty note takes the keyboard when it shows
// while it is the card the window's commands act on (a new note is): an
// empty note shown again elsewhere in the stack (a project switch, a
// restart, focus mode) leaves the keys to the card they are in. GUI thread
// only.

#include <functional>

#include <QPlainTextEdit>
#include <QPointer>

#include "TolvanUI/views/workspace/CardView.h"

namespace tolvan::ui {

class NoteCardModel;

class NoteCardView : public QPlainTextEdit {
    Q_OBJECT
public:
    // `isActiveCard` answers whether the note's card is the active one now;
    // without it the note counts as active.
    explicit NoteCardView(NoteCardModel& note, QWidget* parent = nullptr, std::function<bool()> isActiveCard = {});

    // The view of note cards; nullptr for a card whose model is not a note.
    static CardView::ContentFactory contentFactory();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showModelText();
    void applyLook();

    QPointer<NoteCardModel> note_;
    std::function<bool()> isActiveCard_;
    bool showing_ = false;  // the editor is taking the model's text, not the user's
    QString shownText_;     // the editor's text as last seen, paragraphs joined by U+2029
    QString written_;       // the note's text the editor last showed or wrote
};

}  // namespace tolvan::ui
