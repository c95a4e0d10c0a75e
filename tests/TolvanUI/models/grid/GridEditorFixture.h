#pragma once
// An editor over a small grid of "public.people" (id, name), with its
// owner's save hooks and a fake box: what the editor and writer tests share.
// GUI thread only; no threads, no sleeps.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TolvanUI/models/grid/GridData.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/grid/GridWriter.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui::testing {

inline QueryResult::Column gridEditorTestColumn(std::string name, std::string type) {
    return QueryResult::Column{std::move(name), std::move(type), std::nullopt, std::nullopt, std::nullopt};
}

inline EditTarget gridEditorTestTarget(SQLDialect dialect) {
    return EditTarget{"public", "people", {"id", "name"}, {"int8", "text"}, {0}, dialect};
}

inline GridData gridEditorTestGrid() {
    return GridData({gridEditorTestColumn("id", "int8"), gridEditorTestColumn("name", "text")},
                    {GridData::Row{"1", "ann"}, GridData::Row{"2", std::nullopt}, GridData::Row{"3", "cy"}}, {});
}

// An editor over a small grid, with its owner's save hooks and a fake box.
struct GridEditorHarness {
    ManualClock clock;
    tolvan::testing::FakeClientPtr client;
    ClientCalls calls = TestClientExecutor::calls(client, clock);
    GridData grid = gridEditorTestGrid();
    GridEditor editor;
    std::vector<GridWritten> saved;
    int reloads = 0;

    explicit GridEditorHarness(DBAccess access = DBAccess::Direct, SQLDialect dialect = SQLDialect::postgres) {
        editor.reset(GridEditor::Target(gridEditorTestTarget(dialect)), access);
        editor.writer().setSaveHandler([this]() -> QCoro::Task<> {
            GridWriter::SaveHooks named = hooks();
            co_await editor.writer().preview(grid, calls, "c1", std::move(named));
        });
    }

    GridWriter::SaveHooks hooks() {
        return {[this] { return grid.identity; },
                [this](const GridWritten& w) {
                    saved.push_back(w);
                    return grid.applyWritten(w);
                },
                [this] { ++reloads; }};
    }

    nlohmann::json writes() const {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& call : client->calls("writeRows")) out.push_back(call.args);
        return out;
    }
};

}  // namespace tolvan::ui::testing
