#pragma once
// A LanguageFixture over a whole window model's language support, for the
// views that take the window's shell areas beside it. GUI thread only.

#include <memory>
#include <optional>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/languages/LanguageStatusLoop.h"
#include "TolvanUI/models/languages/SymbolStatusPoll.h"
#include "tests/TolvanUI/support/LanguageFixture.h"

namespace tolvan::ui::testing {

class WindowLanguageFixture final : public LanguageFixture {
public:
    WindowLanguageFixture()
        : LanguageFixture(Unbound{}),
          model(
              std::make_unique<AppModel>(h.calls(), h.clock, *h.prefs, QStringLiteral("this computer"), std::nullopt)) {
        model->languages().setPolls(std::make_shared<SymbolStatusPolls>());
        bind(model->projectList(), model->files(), model->languages());
    }
    ~WindowLanguageFixture() override { model->languages().statusLoop().stop(); }

    AppModel& window() { return *model; }

    std::unique_ptr<AppModel> model;
};

}  // namespace tolvan::ui::testing
