#pragma once
// A LanguageFixture with the shell areas a window's frame hands the index
// status views, made without a window model: the projects, banners, files
// and languages are the fixture's own, the Git reads, repositories and
// workspace a window's Git parts (on no project), the window's choices its
// real preferences. GUI thread only.

#include <optional>

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/scope/ShellAreas.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/GitParts.h"
#include "tests/TolvanUI/support/LanguageAreas.h"
#include "tests/TolvanUI/support/LanguageFixture.h"

namespace tolvan::ui::testing {

class LanguageShellFixture final : public LanguageFixture {
public:
    LanguageShellFixture() : git_(h, std::nullopt), preferences_(*h.prefs) {}

    ShellAreas shell() {
        LanguageAreas& own = areas();
        return {.projects = own.projects.scope(),
                .git = git_.git(),
                .gitRepos = git_.gitRepos(),
                .banners = own.projects.banners(),
                .workspace = git_.workspace(),
                .files = own.files,
                .languages = own.languages,
                .preferences = preferences_};
    }

private:
    GitParts git_;
    WindowPreferences preferences_;
};

}  // namespace tolvan::ui::testing
