#pragma once
// The parts most of the window's areas are made with, over a BoxHarness and
// without a window model: the box's calls, the project list and the banners,
// tied to each other as the window ties them (the list reports through the
// banners), and with them the connections' schemas, a selected connection's
// schema wanted as the window wants it. A test of one area builds that area
// over these; the accessors are named as the window's. GUI thread only.

#include <optional>
#include <string>

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "tests/TolvanUI/support/BoxHarness.h"

namespace tolvan::ui::testing {

class ProjectAreas {
public:
    explicit ProjectAreas(BoxHarness& h, std::optional<std::string> projectId = std::string("shop"))
        : calls_(h.calls()),
          list_(calls_, *h.prefs, QStringLiteral("this computer"), std::move(projectId)),
          banners_(list_, [this] { ++gitMissingMarks; }),
          schemas_(list_, banners_, calls_, h.clock) {
        list_.setReporter(banners_);
        list_.setOnConnectionSelected([this](const std::string& id) { schemas_.wantSchema(id); });
    }

    const ClientCalls& calls() const { return calls_; }
    ProjectList& projectList() { return list_; }
    const ProjectScope& scope() const { return list_; }
    Banners& banners() { return banners_; }
    Reporter& reporter() { return banners_; }
    ConnectionSchemas& connectionSchemas() { return schemas_; }

    int gitMissingMarks = 0;  // the box said it has no git

private:
    ClientCalls calls_;
    ProjectList list_;
    Banners banners_;
    ConnectionSchemas schemas_;
};

}  // namespace tolvan::ui::testing
