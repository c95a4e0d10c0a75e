#pragma once
// The sidebar's tab bar as data: which tabs it offers (Stack only while the
// project has compose stacks), which one it shows (the chosen one when
// offered, else Git; the choice itself is kept), the count on each tab and
// its tool tip. Pure functions over the window's areas; GUI thread only.

#include <optional>
#include <vector>

#include <QString>

#include "TolvanUI/models/runtime/SidebarTab.h"
#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan {
struct GitRepo;
}

namespace tolvan::ui {

class GitReads;
class ProjectScope;
class SidebarControls;
class WindowChoices;

class SidebarTabs {
public:
    // One segment of the bar.
    struct Option {
        SidebarTab tab = SidebarTab::Git;
        QString title;
        int count = 0;
        QString help;
        PaletteRole role = PaletteRole::Orange;
        bool operator==(const Option&) const = default;
    };

    // What the bar reads of the window.
    struct Areas {
        const SidebarControls& sidebar;
        const ProjectScope& scope;
        const GitReads& git;
        const WindowChoices& preferences;
    };

    static constexpr SidebarTab kAll[] = {SidebarTab::Git, SidebarTab::Files, SidebarTab::Db, SidebarTab::Stack};

    // "git", "files", "db", "stack": the stored form.
    static QString rawValue(SidebarTab tab);
    static std::optional<SidebarTab> fromRawValue(const QString& text);
    // "Git", "Files", "Tables", "Stack".
    static QString title(SidebarTab tab);
    // The colour of the cards the tab leads to.
    static PaletteRole role(SidebarTab tab);
    // The keymap command that shows the tab.
    static const char* command(SidebarTab tab);
    // The tab a keymap command shows; none for another command.
    static std::optional<SidebarTab> ofCommand(const QString& commandId);

    static bool hasComposeStacks(const Areas& window);
    static std::vector<SidebarTab> offered(const Areas& window);
    static SidebarTab shown(const Areas& window);

    // A rebase, merge, cherry-pick or revert stopped in the checkout in use.
    static bool hasStoppedOperation(const GitReads& git, const GitRepo& repo);
    // Git: repositories with a stopped operation; Stack: services down
    // (unhealthy, exited, dead); the others never count.
    static int badge(const Areas& window, SidebarTab tab);
    // The tab's sentence, then " (<key>)." when the keymap binds its
    // command, else ".".
    static QString help(SidebarTab tab, int count);

    static std::vector<Option> options(const Areas& window);
};

}  // namespace tolvan::ui
