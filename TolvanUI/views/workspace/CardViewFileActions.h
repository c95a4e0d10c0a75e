#pragma once
// The file card's own actions in its card header: a small spinner while the
// file is read or written, the view switch, the wrap switch, Discard and
// Save, drawn as the plan says. Ctrl+S saves only while the card is the
// active one. Each button makes one preference write or one card model
// call. GUI thread only.

#include <QWidget>

#include "TolvanUI/models/cards/FileHeaderActions.h"

class QAction;
class QTimer;

namespace tolvan::ui {

class CardModel;
class IconButton;
class Prefs;

class CardViewFileActions : public QWidget {
    Q_OBJECT
public:
    CardViewFileActions(CardModel& card, Prefs& prefs, QWidget* parent = nullptr);

    // `active`: the card is the workspace's active card.
    void present(const FileHeaderPlan& plan, bool active);
    const FileHeaderPlan& plan() const { return plan_; }
    QWidget* spinner() const { return spinner_; }
    IconButton* viewButton() const { return view_; }
    IconButton* wrapButton() const { return wrap_; }
    IconButton* discardButton() const { return discard_; }
    IconButton* saveButton() const { return save_; }
    QAction* saveAction() const { return saveKey_; }

private:
    CardModel& card_;
    Prefs& prefs_;
    FileHeaderPlan plan_;
    QWidget* spinner_ = nullptr;
    IconButton* view_ = nullptr;
    IconButton* wrap_ = nullptr;
    IconButton* discard_ = nullptr;
    IconButton* save_ = nullptr;
    QAction* saveKey_ = nullptr;
};

}  // namespace tolvan::ui
