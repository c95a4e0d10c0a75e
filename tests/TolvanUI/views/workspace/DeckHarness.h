#pragma once
// A window's workspace view over the workspace areas made without a window
// model on the scripted box (the project areas, the workspace with its card
// factory and sync, the Git state), the window's real preferences and
// staged-edit answers, and a card context whose Git steps, repositories,
// shell runs, compose services, SQL library and symbol status are fakes
// (stored SQL bodies come back as query cards wired as the window's openers
// wire them, other kinds as stored card models); shown offscreen at a given
// size, for the workspace view tests: cards are added by number, and
// `settle` lets the queued relayouts run. GUI thread only.

#include <memory>

#include <QApplication>
#include <QDir>
#include <QObject>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/query/QueryConnection.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/WorkspaceAreas.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/StagedEditAnswers.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "TolvanUI/views/workspace/WorkspaceView.h"
#include "tests/TolvanUI/support/FakeComposeServices.h"
#include "tests/TolvanUI/support/FakeGitRepos.h"
#include "tests/TolvanUI/support/FakeGitSteps.h"
#include "tests/TolvanUI/support/FakeQueryLibrary.h"
#include "tests/TolvanUI/support/FakeShellRuns.h"
#include "tests/TolvanUI/support/FakeSymbolStatusReads.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui::testing {

inline Uuid deckCardId(std::uint8_t n) {
    Uuid id;
    id.bytes[15] = n;
    return id;
}

struct DeckHarness {
    BoxHarness h;
    WorkspaceAreas areas{h};
    // Stands for the window model the views' tasks hold weakly.
    QObject window;
    WindowPreferences windowPreferences{*h.prefs};
    StagedEditAnswers staged{areas.workspace(), areas.banners()};
    FakeGitSteps gitSteps;
    FakeGitRepos gitRepos;
    GitAreas gitAreas{window, areas.scope(), areas.git(), gitSteps, gitRepos, h.clock};
    FakeShellRuns shells;
    FakeComposeServices compose;
    FakeQueryLibrary library;
    FakeSymbolStatusReads files;
    RecordingSystemActions actions;
    std::unique_ptr<WorkspaceView> view;

    // `cards`: how many note cards the seeded workspace keeps (0 to 2).
    explicit DeckHarness(int width = 1200, int height = 800, int cards = 2) {
        h.seedShop();
        h.box->at(h.work).cards.resize(static_cast<std::size_t>(cards));
        // Stored SQL bodies come back as query cards wired as the window's
        // openers wire them; other kinds stay stored card models.
        cardFactory().setCardBuilder(CardBody::Kind::Sql, [this](const CardBody& body) {
            return QueryCardModel::make(body, [this](const std::string& connectionId, const std::string& sql) {
                return wireQueryCard(connectionId, sql);
            });
        });
        areas.open();
        view = std::make_unique<WorkspaceView>(workspaceAreas(), *h.prefs, &actions);
        view->resize(width, height);
        view->show();
        QApplication::setActiveWindow(view.get());
        settle();
    }
    ~DeckHarness() { view.reset(); }
    // The deck's areas as the window's wiring hands them out.
    ::tolvan::ui::WorkspaceAreas workspaceAreas() {
        ConnectionAreas connections{.scope = areas.scope(),
                                    .projects = projectList(),
                                    .schemas = schemas(),
                                    .reporter = areas.banners(),
                                    .calls = areas.areas().calls()};
        auto cards = std::make_shared<const CardContext>(CardContext{.window = window,
                                                                     .scope = areas.scope(),
                                                                     .reporter = areas.banners(),
                                                                     .banners = areas.banners(),
                                                                     .cards = areas.cardLookup(),
                                                                     .openers = areas.cardLookup().openers(),
                                                                     .calls = areas.areas().calls(),
                                                                     .clock = h.clock,
                                                                     .prefs = *h.prefs,
                                                                     .git = gitAreas,
                                                                     .shells = shells,
                                                                     .compose = compose,
                                                                     .library = library,
                                                                     .schemas = schemas(),
                                                                     .files = files});
        return {.window = window,
                .scope = areas.scope(),
                .projects = projectList(),
                .git = areas.git(),
                .workspace = ws(),
                .sync = areas.sync(),
                .preferences = windowPreferences,
                .stagedAnswers = staged,
                .reopener = cardFactory(),
                .folderAdding = areas.areas().folderAdding(),
                .cards = std::move(cards),
                .connections = connections};
    }
    std::unique_ptr<CardModel> wireQueryCard(const std::string& connectionId, const std::string& sql) {
        auto model =
            std::make_unique<QueryCardModel>(areas.areas().calls(), h.clock, connectionId, QString::fromStdString(sql));
        model->connection().setAccessOf(schemas().accessOf());
        model->connection().setDialectOf(schemas().dialectOf());
        model->connection().setKindOf(schemas().kindOf());
        model->connection().setSchemaOf(schemas().schemaOf());
        model->setOnRan(
            [openers = &areas.cardLookup().openers()](const std::string& connection, const std::string& ran) {
                openers->queryRan(connection, ran);
            });
        return model;
    }
    Workspace& ws() { return areas.workspace(); }
    ProjectList& projectList() { return areas.projectList(); }
    GitState& git() { return areas.git(); }
    WindowPreferences& preferences() { return windowPreferences; }
    CardFactory& cardFactory() { return areas.cardFactory(); }
    ConnectionSchemas& schemas() { return areas.areas().connectionSchemas(); }
    // Adds a note card (or any stored body) with id `n`, focused.
    std::shared_ptr<WorkspaceCard> add(std::uint8_t n, CardBody body = noteBody("more"),
                                       std::optional<Uuid> after = std::nullopt) {
        Card card;
        card.id = deckCardId(n);
        card.body = std::move(body);
        auto entry = cardFactory().makeWorkspaceCard(card);
        ws().insert(entry, after);
        return entry;
    }
    static CardBody noteBody(const std::string& text) {
        CardBody body;
        body.value = CardBody::Note{text};
        return body;
    }
    // Gives the project a repository and a connection, so an empty
    // workspace shows as such rather than as the welcome.
    void giveSources() {
        DBConnection pg;
        pg.id = "pg";
        pg.name = "pg";
        projectList().setAllConnections({pg});
        GitRepo repo;
        repo.id = "shop";
        repo.name = "shop";
        projectList().setAllRepos({repo});
        h.box->projects[0] = Project::make("shop", "Shop", {"shop"}, {}, {"pg"});
        h.run(projectList().loadProjects());
        settle();
    }
    void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // Writes workspace-<state>-<light|dark>.png for a person to look at.
    void shoot(const QString& state, QWidget* widget = nullptr) {
        QWidget& target = widget ? *widget : *view;
        const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
        QDir().mkpath(folder);
        for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
            QApplication::setPalette(ThemeController::palette(look));
            view->setPalette(ThemeController::palette(look));
            settle();
            const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
            target.grab().save(QStringLiteral("%1/workspace-%2-%3.png").arg(folder, state, theme));
        }
        QApplication::setPalette(ThemeController::palette(Appearance::Light));
        view->setPalette(ThemeController::palette(Appearance::Light));
        settle();
    }
};

}  // namespace tolvan::ui::testing
