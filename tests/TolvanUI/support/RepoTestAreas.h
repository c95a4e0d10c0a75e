#pragma once
// A window's repository areas without the window model, for the tests of the
// Git tab's sections and rows: the Git areas of fakes (GitTestAreas), the
// sidebar's state and the preferences over one box, a fake reporter and a
// fake card lookup with its workspace and openers, bundled as the window
// bundles them (areas(), section()). The clock of them all is the Git
// areas' manual clock. GUI thread only.

#include <QString>

#include "TolvanUI/models/repos/RepoSection.h"
#include "TolvanUI/models/scope/RepoAreas.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/FakeCardLookup.h"
#include "tests/TolvanUI/support/FakeReporter.h"
#include "tests/TolvanUI/support/GitTestAreas.h"

namespace tolvan::ui::testing {

struct RepoTestAreas {
    RepoAreas areas() {
        return {git.window, git.projects, git.areas(),     cards.workspace(), sidebar,
                reporter,   cards,        cards.openers(), *box.prefs};
    }
    RepoSection::Areas section() {
        return {git.git, git.steps, git.projects, sidebar, reporter, cards, git.clock, *box.prefs};
    }

    BoxHarness box;
    GitTestAreas git;
    SidebarState sidebar{*box.prefs, QStringLiteral("box"), std::string("shop")};
    FakeReporter reporter;
    FakeCardLookup cards{box.calls(), git.clock};
};

}  // namespace tolvan::ui::testing
