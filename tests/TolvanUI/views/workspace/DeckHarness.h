#pragma once
// A window's workspace view over a window model on the scripted box, shown
// offscreen at a given size, for the workspace view tests: cards are added
// by number, and `settle` lets the queued relayouts run. GUI thread only.

#include <memory>

#include <QApplication>
#include <QDir>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/app/WindowAreas.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "TolvanUI/views/workspace/WorkspaceView.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {

inline Uuid deckCardId(std::uint8_t n) {
    Uuid id;
    id.bytes[15] = n;
    return id;
}

struct DeckHarness {
    WindowHarness h;
    std::unique_ptr<AppModel> model;
    RecordingSystemActions actions;
    std::unique_ptr<WorkspaceView> view;

    // `cards`: how many note cards the seeded workspace keeps (0 to 2).
    explicit DeckHarness(int width = 1200, int height = 800, int cards = 2) {
        h.seedShop();
        h.box->at(h.work).cards.resize(static_cast<std::size_t>(cards));
        model = h.makeWindow();
        h.open(*model);
        view = std::make_unique<WorkspaceView>(WindowAreas::workspace(*model), *h.prefs, &actions);
        view->resize(width, height);
        view->show();
        QApplication::setActiveWindow(view.get());
        settle();
    }
    Workspace& ws() { return model->workspace(); }
    // Adds a note card (or any stored body) with id `n`, focused.
    std::shared_ptr<WorkspaceCard> add(std::uint8_t n, CardBody body = noteBody("more"),
                                       std::optional<Uuid> after = std::nullopt) {
        Card card;
        card.id = deckCardId(n);
        card.body = std::move(body);
        auto entry = model->cardFactory().makeWorkspaceCard(card);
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
        model->projectList().setAllConnections({pg});
        GitRepo repo;
        repo.id = "shop";
        repo.name = "shop";
        model->projectList().setAllRepos({repo});
        h.box->projects[0] = Project::make("shop", "Shop", {"shop"}, {}, {"pg"});
        h.run(model->projectList().loadProjects());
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
