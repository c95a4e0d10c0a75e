#pragma once
// A project window as the command dispatcher sees it: its model, its frame's
// floating panels and the desktop's clipboard. Go to definition belongs to
// the code view with the focus, which the window hands in. Made for one
// command and dropped after it. GUI thread only.

#include <functional>

#include "TolvanUI/models/keys/CommandWindow.h"

namespace tolvan::ui {

class AppModel;
class SystemActions;
class WindowPanels;

class ModelCommandWindow : public CommandWindow {
public:
    // `panels` may be none (a window without a frame): the palette then
    // stays shut; without `system` there is no clipboard to copy a path to.
    ModelCommandWindow(AppModel& model, WindowPanels* panels, SystemActions* system,
                       std::function<void()> goToDefinition = {});

    void newSQLCard() override;
    void addCard(CardKind kind) override;
    void newShellCard() override;
    void reopenClosedCard() override;
    void toggleFlag() override;
    bool copyActiveCardPath() override;
    void toggleFocusMode() override;
    void toggleSplit() override;
    void toggleRail() override;
    void stepCard(int by) override;
    void newWorkspace() override;
    bool paletteOpen() const override;
    void closePalette() override;
    void openPalette(const QString& seed) override;
    bool findOpen() const override;
    void closeFind() override;
    void openFind() override;
    void openCardSwitcher(int step) override;
    void goBack() override;
    void goForward() override;
    void goToDefinition() override;
    std::vector<SidebarTab> offeredTabs() const override;
    void setSidebarTab(SidebarTab tab) override;
    void tell(const QString& notice) override;
    bool gitWritesAllowed() const override;
    std::optional<CheckoutRef> gitTarget() const override;
    void runGitAction(const GitActionRow& row, const std::string& checkout) override;
    void openShortcuts() override;

private:
    AppModel& model_;
    WindowPanels* panels_;
    SystemActions* system_;
    std::function<void()> goToDefinition_;
};

}  // namespace tolvan::ui
