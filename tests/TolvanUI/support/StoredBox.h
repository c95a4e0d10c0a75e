#pragma once
// The workspace and project store of a box, answered through a fake client's script:
// saves are checked against the stored revision and refused as "conflict",
// unknown ids answer "not_found", as the box does. Tests script failures and
// latencies on the same script on top (queued outcomes win over these).
// GUI thread only.

#include <map>
#include <memory>
#include <vector>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::ui::testing {

class StoredBox {
public:
    std::map<Uuid, Investigation> workspaces;
    std::vector<Project> projects;
    std::int64_t clockMillis = 1'700'000'000'000;

    // Installs the standing answers; `box` must outlive the client's use.
    static void install(const std::shared_ptr<StoredBox>& box, tolvan::testing::FakeScript& client);

    // Stores a workspace as another device would, at the next revision.
    Investigation& put(Investigation workspace);
    Investigation& at(const Uuid& id) { return workspaces.at(id); }
};

}  // namespace tolvan::ui::testing
