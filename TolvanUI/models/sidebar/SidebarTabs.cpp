/*
 * Maps each sidebar tab to its texts, colour and command, and works out the tab bar from the
 * window's current state at each call, caching nothing. The bar is put together in options, which
 * takes the offered tabs, counts each one's badge and passes that count on to the tool tip. The
 * lookups from text or command back to a tab scan kAll through the forward mappings, so each
 * string is written once. A new tab therefore needs a case in the switches and an entry in kAll,
 * or the lookups miss it.
 */
#include "TolvanUI/models/sidebar/SidebarTabs.h"

#include <algorithm>

#include "TolvanCore/compose/ComposeState.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/SidebarCompose.h"
#include "TolvanUI/models/scope/WindowChoices.h"
#include "TolvanUI/models/scope/sidebar/SidebarControls.h"

namespace tolvan::ui {

QString SidebarTabs::rawValue(SidebarTab tab) {
    switch (tab) {
        case SidebarTab::Git: return QStringLiteral("git");
        case SidebarTab::Files: return QStringLiteral("files");
        case SidebarTab::Db: return QStringLiteral("db");
        case SidebarTab::Stack: return QStringLiteral("stack");
    }
    return {};
}

// The match is exact, case included: "git" gives Git, while the title "Git" gives none, and so
// does an empty text.
std::optional<SidebarTab> SidebarTabs::fromRawValue(const QString& text) {
    for (const SidebarTab tab : kAll)
        if (rawValue(tab) == text) return tab;
    return std::nullopt;
}

QString SidebarTabs::title(SidebarTab tab) {
    switch (tab) {
        case SidebarTab::Git: return QStringLiteral("Git");
        case SidebarTab::Files: return QStringLiteral("Files");
        case SidebarTab::Db: return QStringLiteral("Tables");
        case SidebarTab::Stack: return QStringLiteral("Stack");
    }
    return {};
}

// Asked of the card palette rather than fixed here, so a card kind and its tab cannot drift apart
// in colour.
PaletteRole SidebarTabs::role(SidebarTab tab) {
    switch (tab) {
        case SidebarTab::Git: return PaletteColors::kindRole(CardKind::Diff);
        case SidebarTab::Files: return PaletteColors::kindRole(CardKind::File);
        case SidebarTab::Db: return PaletteColors::kindRole(CardKind::Table);
        case SidebarTab::Stack: return PaletteColors::kindRole(CardKind::Shell);
    }
    return PaletteRole::Ink;
}

const char* SidebarTabs::command(SidebarTab tab) {
    switch (tab) {
        case SidebarTab::Git: return "sidebar.repos";
        case SidebarTab::Files: return "sidebar.files";
        case SidebarTab::Db: return "sidebar.connections";
        case SidebarTab::Stack: return "sidebar.stack";
    }
    return "";
}

std::optional<SidebarTab> SidebarTabs::ofCommand(const QString& commandId) {
    for (const SidebarTab tab : kAll)
        if (commandId == QLatin1String(command(tab))) return tab;
    return std::nullopt;
}

// A window without a compose area counts as having no stacks.
bool SidebarTabs::hasComposeStacks(const Areas& window) {
    const SidebarCompose* compose = window.sidebar.compose();
    return compose && !compose->composeRoots(window.scope.roots()).empty();
}

std::vector<SidebarTab> SidebarTabs::offered(const Areas& window) {
    std::vector<SidebarTab> tabs{SidebarTab::Git, SidebarTab::Files, SidebarTab::Db};
    // Added last, so the bar keeps the order of kAll and the other tabs do not move when stacks
    // come or go.
    if (hasComposeStacks(window)) tabs.push_back(SidebarTab::Stack);
    return tabs;
}

SidebarTab SidebarTabs::shown(const Areas& window) {
    const std::vector<SidebarTab> tabs = offered(window);
    // The choice is read and never written back. With Stack chosen and the last stack gone, three
    // tabs are offered and Git is shown; once a stack returns, Stack is shown again.
    const SidebarTab chosen = window.preferences.sidebarTab();
    return std::find(tabs.begin(), tabs.end(), chosen) != tabs.end() ? chosen : SidebarTab::Git;
}

// A repository without a known status counts as not stopped, so its badge can appear once the
// status is loaded.
bool SidebarTabs::hasStoppedOperation(const GitReads& git, const GitRepo& repo) {
    const std::optional<GitStatus> status = git.repoStatus(git.activeCheckout(repo.id));
    return status && status->operation.has_value();
}

// Git counts a repository at most once, by its checkout in use. Stack counts services over all
// roots: two roots with one exited and one running service each give 2. An exited service counts
// whatever its exit code, as none is looked at here.
int SidebarTabs::badge(const Areas& window, SidebarTab tab) {
    int count = 0;
    switch (tab) {
        case SidebarTab::Git:
            for (const GitRepo& repo : window.scope.repos())
                if (hasStoppedOperation(window.git, repo)) ++count;
            break;
        case SidebarTab::Stack:
            if (const SidebarCompose* compose = window.sidebar.compose())
                for (const SidebarCompose::Root& root : compose->composeRoots(window.scope.roots()))
                    for (const ComposeServiceStatus& service : root.status.services)
                        if (service.state == ComposeState::Unhealthy || service.state == ComposeState::Exited ||
                            service.state == ComposeState::Dead)
                            ++count;
            break;
        case SidebarTab::Files:
        case SidebarTab::Db: break;
    }
    return count;
}

QString SidebarTabs::help(SidebarTab tab, int count) {
    QString sentence;
    if (count <= 0) {
        switch (tab) {
            case SidebarTab::Git: sentence = QStringLiteral("Repos, worktrees and branches"); break;
            case SidebarTab::Files: sentence = QStringLiteral("The file trees"); break;
            case SidebarTab::Db: sentence = QStringLiteral("Connections and their tables"); break;
            case SidebarTab::Stack: sentence = QStringLiteral("The compose stacks"); break;
        }
    } else if (tab == SidebarTab::Stack) {
        // A count of 1 reads "1 service down", 3 reads "3 services down". The number fills the
        // lower placeholder first and holds no percent sign, so the second arg meets just the
        // plural's place.
        sentence = QStringLiteral("%1 service%2 down").arg(count).arg(count == 1 ? "" : "s");
    } else {
        // Left for Git: badge gives Files and Db 0, so with counts from there they take the branch
        // for zero above.
        sentence = QStringLiteral("%1 repo%2 with a rebase or merge stopped").arg(count).arg(count == 1 ? "" : "s");
    }
    const QString key = KeyText::command(command(tab));
    // The full stop follows the bracket when a key is bound: "The file trees (Ctrl+2)." with that
    // key, "The file trees." without one.
    return key.isEmpty() ? sentence + u'.' : sentence + QStringLiteral(" (") + key + QStringLiteral(").");
}

std::vector<SidebarTabs::Option> SidebarTabs::options(const Areas& window) {
    std::vector<Option> out;
    for (const SidebarTab tab : offered(window)) {
        // Counted once and used for both the number and the tool tip, so the two agree.
        const int count = badge(window, tab);
        out.push_back(Option{tab, title(tab), count, help(tab, count), role(tab)});
    }
    return out;
}

}  // namespace tolvan::ui
