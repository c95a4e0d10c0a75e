/*
 * Assembles a card's context from the harness, the shared Git parts and the fakes, with one set of
 * Git areas built up front and handed to each context.
 */
#include "tests/TolvanUI/support/FakeCardContext.h"

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/repos/GitRepos.h"

namespace tolvan::ui::testing {

// The Git areas take their pieces from parts, so parts must stay declared before git_ in the
// class.
FakeCardContext::FakeCardContext(BoxHarness& h, std::optional<std::string> projectId)
    : h_(h), parts(h, std::move(projectId)), git_{window_,          parts.scope(),    parts.git(),
                                                  parts.gitSteps(), parts.gitRepos(), h.clock} {}

CardContext FakeCardContext::context() {
    // The four pointers are read on each call and must not be null; repointing one affects only
    // contexts made afterwards.
    return {.window = window_,
            .scope = parts.scope(),
            .reporter = parts.reporter(),
            .banners = parts.banners(),
            .cards = parts.cardLookup(),
            .openers = parts.cardLookup().openers(),
            .calls = parts.calls(),
            .clock = h_.clock,
            .prefs = *h_.prefs,
            .git = git_,
            .shells = *shellRuns,
            .compose = *composeServices,
            .library = *queryLibrary,
            .schemas = *schemaReads,
            .files = files};
}

}  // namespace tolvan::ui::testing
