#pragma once
// The strip's right group: search, add card, the stack/focus switcher and
// the rail toggle, 6 px apart; the window's accessory (the server status)
// follows them in the strip. Buttons act directly on the models. Help texts
// name the keymap's keys. GUI thread only.

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/scope/ShellAreas.h"
#include "TolvanUI/views/window/AddCardMenu.h"

namespace tolvan::ui {

class FramePanels;
class IconButton;
class OpenCards;
class WindowChoices;

class WindowButtons : public QWidget {
    Q_OBJECT
public:
    WindowButtons(const ShellAreas& areas, FramePanels& panels, AddCardMenu::ConnectionName connectionName,
                  AddCardMenu::Handler addCard, QWidget* parent = nullptr);

    IconButton* searchButton() const { return search_; }
    AddCardMenu* addCardMenu() const { return addCard_; }
    IconButton* stackButton() const { return stack_; }
    IconButton* focusButton() const { return focus_; }
    IconButton* railButton() const { return rail_; }

private:
    void refresh();

    QPointer<OpenCards> workspace_;
    QPointer<WindowChoices> preferences_;
    QPointer<FramePanels> panels_;
    IconButton* search_ = nullptr;
    AddCardMenu* addCard_ = nullptr;
    IconButton* stack_ = nullptr;
    IconButton* focus_ = nullptr;
    IconButton* rail_ = nullptr;
};

}  // namespace tolvan::ui
