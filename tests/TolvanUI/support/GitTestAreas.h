#pragma once
// A window's Git areas without the window model, for the tests of the Git
// views, sheets and menus: fakes of the project scope, the Git reads, the
// Git steps and the repositories, a manual clock, and a plain object standing
// in for the window, bundled as the window bundles them (areas()). The
// scope is the own box's with the project "shop" holding the repository
// "shop". GUI thread only.

#include <QObject>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "tests/TolvanUI/support/FakeGitReads.h"
#include "tests/TolvanUI/support/FakeGitRepos.h"
#include "tests/TolvanUI/support/FakeGitSteps.h"
#include "tests/TolvanUI/support/FakeProjectScope.h"
#include "tests/TolvanUI/support/ManualClock.h"

namespace tolvan::ui::testing {

struct GitTestAreas {
    GitTestAreas() {
        const GitRepo shop{"shop", "Shop", "/work/shop"};
        projects.projectRepos = projects.boxRepos = {shop};
        git.repos = {shop};
    }
    GitAreas areas() { return {window, projects, git, steps, repos, clock}; }

    QObject window;
    FakeProjectScope projects;
    FakeGitReads git;
    FakeGitSteps steps;
    FakeGitRepos repos;
    ManualClock clock;
};

}  // namespace tolvan::ui::testing
