#include "Tolvanbox/WindowContent.h"

#include <QMessageBox>
#include <QPointer>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/app/LogCardWiring.h"
#include "TolvanUI/models/app/WindowAreas.h"
#include "TolvanUI/models/connections/ConnectionFiles.h"
#include "TolvanUI/models/deck/CardSwitcher.h"
#include "TolvanUI/models/keys/AppCommands.h"
#include "TolvanUI/models/languages/LanguageStatusLoop.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/sidebar/SidebarFrame.h"
#include "TolvanUI/models/window/AddCardEntries.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/views/connections/ConnectionFilesPresenter.h"
#include "TolvanUI/views/deck/CardSwitcherPanel.h"
#include "TolvanUI/views/files/FileCardView.h"
#include "TolvanUI/views/find/FindInFilesPanel.h"
#include "TolvanUI/views/git/GitDialogs.h"
#include "TolvanUI/views/languages/LanguageSupportSheet.h"
#include "TolvanUI/views/palette/CommandPaletteView.h"
#include "TolvanUI/views/repos/RepoSectionView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/RootView.h"
#include "TolvanUI/views/sidebar/ComposeSectionView.h"
#include "TolvanUI/views/sidebar/SavedWorkspacesSectionView.h"
#include "TolvanUI/views/sidebar/Sidebar.h"
#include "TolvanUI/views/window/FloatingPanelLayer.h"
#include "TolvanUI/views/workspace/CardKindViews.h"
#include "TolvanUI/views/workspace/CardView.h"
#include "TolvanUI/views/workspace/WorkspaceView.h"

namespace tolvan::ui {

RootView* WindowContent::install(ProjectWindow& window, AppModel& model, const ClientCalls& calls, Prefs& prefs,
                                 Clock& clock, SystemActions& system, const WindowActions& actions) {
    // The process's Prefs and SystemActions outlive every window; each new
    // window sets the same views again.
    FileCardView::setMergeWindow(FileCardView::mergeWindow(prefs));
    auto* panels = new WindowPanels(&window);
    // The run and rollback keys rest while the palette or find in files is
    // open in the card's own window.
    const auto panelOpen = [](const QWidget* view) {
        const auto* open = view->window()->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly);
        return open && (open->paletteOpen() || open->findOpen());
    };
    installCardKindViews(
        {prefs, system, clock, panelOpen, [](const CardContext& context) { return LogCardWiring::of(context.git); }});
    auto* root = new RootView(model, *panels, RootView::Services{prefs, clock, system, calls, actions});
    auto* workspace = new WorkspaceView(WindowAreas::workspace(model), prefs, &system);
    root->setWorkspaceView(workspace);
    // The window's connections files: the model lives with the window model,
    // where the sidebar's requests reach it; the sheets open over the window.
    auto* files = new ConnectionFiles(model.scope(), model.reporter(), system, &model);
    // The whole sidebar: saved workspaces, tab bar and the tab's section,
    // with its background polling.
    Sidebar::Setup sidebar;
    sidebar.files = files;
    sidebar.clock = &clock;
    // The sections are made while the sidebar is built, here.
    sidebar.sections.workspaces = [&model](SidebarFrame&, QWidget* parent) -> QWidget* {
        return new SavedWorkspacesSectionView(WindowAreas::sidebar(model), parent);
    };
    sidebar.sections.compose = [&model](SidebarFrame&, QWidget* parent) -> QWidget* {
        return new ComposeSectionView(WindowAreas::sidebar(model), parent);
    };
    sidebar.sections.repos = [&model, &system, panels](SidebarFrame& frame, QWidget* parent) -> QWidget* {
        QPointer<SidebarFrame> adding(&frame);
        const auto addFolder = [adding] {
            if (adding) adding->addFolder();
        };
        return RepoSectionView::standard(addFolder, WindowAreas::repos(model), system, *panels, parent);
    };
    root->setSidebarView(new Sidebar(WindowAreas::sidebar(model), system, std::move(sidebar)));
    // The welcome's and the add-card menu's SQL entries do what the key does.
    QObject::connect(workspace, &WorkspaceView::newSQLCardRequested, &model.commands(), &AppCommands::newSQLCard);
    QPointer<AppModel> adding(&model);
    // An add-card entry that adds at once does what its command's key does.
    root->setAddCardHandler([adding](CardKind kind) {
        if (!adding) return;
        if (const std::optional<QString> command = AddCardEntries::command(kind))
            adding->commands().runCommand(*command);
    });
    FindInFilesPanel::install(
        *root, {model, model.find(), model.scope(), model.folderAdding(), model.calls(), model.cardLookup()}, *panels,
        system);
    root->panelLayer()->setPanelWidget(FloatingPanel::Palette,
                                       new CommandPaletteView(WindowAreas::palette(model), model.languages(), *panels));
    CardSwitcherPanel::install(*root->panelLayer(), *panels, model.cardSwitcher());
    root->attach(window);
    new ConnectionFilesPresenter(*files, WindowAreas::connections(model), system, &window);
    // The window's Git questions and sheets, over the whole window.
    new GitDialogs(WindowAreas::git(model), window, prefs, GitDialogAnswers::of(WindowAreas::git(model)));
    // Language support: the sheet opens over the window on the model's flag,
    // and the status loop runs while the window's content stands.
    LanguageSupportSheet::follow(model.languages(), &window);
    model.languages().statusLoop().start();
    QObject::connect(root, &QObject::destroyed, &model.languages().statusLoop(), &LanguageStatusLoop::stop);
    // The title follows the window's project.
    AppModel* titled = &model;
    QObject::connect(&titled->projectList(), &ProjectList::projectsChanged, &window,
                     [&window, titled] { window.setWindowTitle(titled->projectList().windowTitle()); });
    QObject::connect(&titled->projectList(), &ProjectList::projectIdChanged, &window,
                     [&window, titled] { window.setWindowTitle(titled->projectList().windowTitle()); });
    return root;
}

}  // namespace tolvan::ui
