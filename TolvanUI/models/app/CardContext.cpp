/*
 * Fills a CardContext from the window model and answers whether a file root may be edited. The
 * answer is worked out on each call from the project list and is not stored in the context, so it
 * follows a change of project permissions.
 */
#include "TolvanUI/models/app/CardContext.h"

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/compose/ComposeStacks.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/history/SQLLibrary.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/runtime/WindowPermissions.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/shellcard/ShellCards.h"

namespace tolvan::ui {

// The root id is the caller's, so the answer holds for that root and not for the window as a
// whole.
bool CardContext::allowsFileEdits(const std::string& rootId) const {
    return WindowPermissions::allowsFileEdits(git.projects.ownBox(), git.projects.projects(), rootId);
}

CardContext CardContext::of(AppModel& model) {
    // The member names must keep the order in which the struct declares them; languages is handed
    // over as an address.
    return {.window = model,
            .scope = model.scope(),
            .reporter = model.reporter(),
            .banners = model.banners(),
            .cards = model.cardLookup(),
            .openers = model.openers(),
            .calls = model.calls(),
            .clock = model.clock(),
            .prefs = model.prefs(),
            .git = model.gitAreas(),
            .shells = model.shellCards(),
            .compose = model.compose(),
            .library = model.library(),
            .schemas = model.connectionSchemas(),
            .files = model.files(),
            .languages = &model.languages()};
}

}  // namespace tolvan::ui
