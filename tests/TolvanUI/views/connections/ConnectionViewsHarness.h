#pragma once
// The project areas on the scripted box, without a window model, whose
// project "shop" holds the connections alpha (local) and zeta (production),
// the connection areas the sheets take made of them as the window makes
// them, a host widget shown offscreen for the sheets, and screenshots of a
// sheet in both looks. GUI thread only.

#include <QApplication>
#include <QDir>
#include <QWidget>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/scope/ConnectionAreas.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/ProjectAreas.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {

inline DBConnection connectionViewsConnection(const std::string& id, const std::string& name, DBEnvironment env) {
    DBConnection c;
    c.id = id;
    c.name = name;
    c.kind = DBKind::postgres();
    c.host = "db";
    c.port = 5432;
    c.user = "app";
    c.database = "main";
    c.environment = env;
    return c;
}

struct ConnectionViewsHarness {
    BoxHarness h;
    ProjectAreas areas{h};
    RecordingSystemActions actions;
    QWidget host;

    explicit ConnectionViewsHarness(bool ownBox = true) {
        h.seedShop();
        h.box->projects[0].connections = {"alpha", "zeta"};
        areas.projectList().setOwnBox(ownBox);
        h.run(areas.projectList().loadProjects());
        areas.projectList().setAllConnections(
            {connectionViewsConnection("alpha", "Shop local", DBEnvironment::Local),
             connectionViewsConnection("zeta", "Shop production", DBEnvironment::Production)});
        host.resize(900, 700);
        host.show();
        settle();
    }
    ConnectionAreas connections() {
        return {.scope = areas.scope(),
                .projects = areas.projectList(),
                .schemas = areas.connectionSchemas(),
                .reporter = areas.reporter(),
                .calls = areas.calls()};
    }
    void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        h.drain();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // Lets closed sheets go (they delete themselves on close).
    void settleClosed() {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }
    // Writes connections-<state>-<light|dark>.png for a person to look at.
    void shoot(QWidget& sheet, const QString& state) {
        const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
        QDir().mkpath(folder);
        for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
            QApplication::setPalette(ThemeController::palette(look));
            sheet.setPalette(ThemeController::palette(look));
            settle();
            const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
            sheet.grab().save(QStringLiteral("%1/connections-%2-%3.png").arg(folder, state, theme));
        }
        QApplication::setPalette(ThemeController::palette(Appearance::Light));
        sheet.setPalette(ThemeController::palette(Appearance::Light));
    }
};

}  // namespace tolvan::ui::testing
