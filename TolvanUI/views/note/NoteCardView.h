#pragma once
// The note card's body: a plain multi-line editor over the note's text,
// with a muted placeholder while the note is empty. Every keystroke sets
// the model's text; a text the model takes from elsewhere (a stored body)
// replaces the editor's. An empty note takes the keyboard when it shows.
// GUI thread only.

#include <QPlainTextEdit>
#include <QPointer>

#include "TolvanUI/views/workspace/CardView.h"

namespace tolvan::ui {

class NoteCardModel;

class NoteCardView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit NoteCardView(NoteCardModel& note, QWidget* parent = nullptr);

    // The view of note cards; nullptr for a card whose model is not a note.
    static CardView::ContentFactory contentFactory();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showModelText();
    void applyLook();

    QPointer<NoteCardModel> note_;
    bool showing_ = false;  // the editor is taking the model's text, not the user's
    QString shownText_;     // the editor's text as last seen, paragraphs joined by U+2029
    QString written_;       // the note's text the editor last showed or wrote
};

}  // namespace tolvan::ui
