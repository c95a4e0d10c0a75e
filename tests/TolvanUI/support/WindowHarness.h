#pragma once
// One or more project windows' models over one scripted box, on a manual
// clock: what the tests of the window model's own wiring share. An area's
// test builds its area over a BoxHarness instead. GUI thread only.

#include <memory>
#include <optional>
#include <string>

#include "TolvanUI/models/app/AppModel.h"
#include "tests/TolvanUI/support/BoxHarness.h"

namespace tolvan::ui::testing {

class WindowHarness : public BoxHarness {
public:
    std::unique_ptr<AppModel> makeWindow(std::optional<std::string> projectId = std::string("shop"));
    // Loads the projects and the workspace, as a window's first loads do.
    void open(AppModel& model);
};

}  // namespace tolvan::ui::testing
