#pragma once
// A window's language support without a window model: the project areas of
// no project, the files state and the language support over them, made as
// the window makes them (roots missing from the list load through the
// folder adding). The status loop stops before the parts go. GUI thread only.

#include <memory>

#include "TolvanUI/models/languages/FilesState.h"
#include "TolvanUI/models/languages/LanguageStatusLoop.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/languages/SymbolStatusPoll.h"
#include "tests/TolvanUI/support/ProjectAreas.h"

namespace tolvan::ui::testing {

class LanguageAreas {
public:
    explicit LanguageAreas(BoxHarness& h, QString boxName = QStringLiteral("this computer"),
                           std::shared_ptr<SymbolStatusPolls> polls = std::make_shared<SymbolStatusPolls>())
        : projects(h, std::nullopt, boxName),
          languages(
              projects.projectList(), files, projects.banners(),
              [adding = &projects.folderAdding()] { return adding->loadFileRoots(); }, projects.calls(), h.clock,
              *h.prefs, std::move(boxName)) {
        languages.setPolls(std::move(polls));
    }
    ~LanguageAreas() { languages.statusLoop().stop(); }

    ProjectAreas projects;
    FilesState files;
    LanguageSupport languages;
};

}  // namespace tolvan::ui::testing
