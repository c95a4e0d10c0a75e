/*
 * Builds a program window inside the bench process and drives it: a box on a temporary folder, a
 * shell on that box, and the window and session the shell opens. openWindow() has to succeed
 * before model(), addFolderRoot(), addSQLiteConnection() or show(), since these follow the
 * pointers it fills in. Asynchronous work is started first and then watched through the caller's
 * wait_, which has to let that work progress while it checks the condition.
 */
#include "bench/support/BenchProgramWindow.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEvent>
#include <QString>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/db/DBKind.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "Tolvanbox/DesktopBox.h"
#include "Tolvanbox/DesktopShell.h"
#include "Tolvanbox/WindowSession.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TempDir.h"

namespace tolvan::bench {

BenchProgramWindow::BenchProgramWindow(Wait wait)
    : wait_(std::move(wait)), dir_(std::make_unique<testing::TempDir>()), prefs_(ui::Prefs::inMemory()) {
    prefs_->setBool(QStringLiteral("server.startOnLaunch"), false);
}

BenchProgramWindow::~BenchProgramWindow() {
    // The window goes while the shell, the preferences and the box still exist. When openWindow()
    // never ran, the pointer is null and this does nothing.
    delete window_;
    // Objects released with deleteLater() die only when their event is delivered, so the events
    // are flushed here, before what those objects may use is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The shell before the box it runs on, the folder last.
    shell_.reset();
    // The shell was built with a reference to these preferences, so they may go only after it.
    prefs_.reset();
    box_.reset();
}

const std::filesystem::path& BenchProgramWindow::dir() const { return dir_->path(); }

ui::DesktopBox& BenchProgramWindow::box() {
    if (!box_) box_ = std::make_unique<ui::DesktopBox>(dir() / "data");
    return *box_;
}

bool BenchProgramWindow::installPack(const std::string& id) {
    std::shared_ptr<TolvanClient> client = box().newClient();
    // This only requests the install. The outcome shows up in the client's pack list, which the
    // wait below reads afresh on each check.
    client->installPack(InstallPacksRequest{{id}});
    return wait_([&] {
        for (const LanguagePackInfo& pack : client->languagePacks())
            if (pack.id == id && pack.installed) return true;
        return false;
    });
}

bool BenchProgramWindow::openWindow() {
    shell_ = std::make_unique<ui::DesktopShell>(&box(), *prefs_, testing::unusedLoopbackPort());
    window_ = shell_->openProjectWindow();
    // Without such a child the result is null, and the return below gives false without waiting.
    session_ = window_->findChild<ui::WindowSession*>();
    return session_ && wait_([this] { return session_->isLoaded(); });
}

ui::AppModel& BenchProgramWindow::model() const { return session_->model(); }

std::string BenchProgramWindow::addFolderRoot(const std::filesystem::path& path, bool loadRoots) {
    ui::AppModel& app = model();
    std::string id;
    bool done = false;
    // The coroutine reaches its captures through this closure, so the lambda needs a name that
    // lives on while the coroutine is suspended.
    auto add = [&]() -> QCoro::Task<> {
        const auto member =
            co_await app.folderAdding().registerFolder(path.string(), false, app.projectList().projectId(), true);
        if (member) id = member->id;
        if (loadRoots) co_await app.folderAdding().loadFileRoots();
        done = true;
    };
    auto adding = add();
    // An empty id therefore has two causes: the wait gave up, or the registration returned no
    // member.
    if (!wait_([&] { return done; })) return {};
    return id;
}

bool BenchProgramWindow::addSQLiteConnection(const std::string& id, const std::filesystem::path& file,
                                             DBAccess access) {
    SaveConnection save;
    save.connection.id = id;
    save.connection.name = "Bench";
    save.connection.kind = DBKind::sqlite();
    save.connection.host.clear();
    save.connection.database = file.string();
    save.connection.access = access;
    bool done = false;
    auto add = [&]() -> QCoro::Task<> {
        // The result of the save is not looked at, so true from this method means that the call
        // completed.
        co_await model().connectionSchemas().saveConnection(save, true, std::nullopt);
        done = true;
    };
    auto adding = add();
    return wait_([&] { return done; });
}

void BenchProgramWindow::show(int width, int height) {
    window_->resize(width, height);
    window_->show();
}

}  // namespace tolvan::bench
