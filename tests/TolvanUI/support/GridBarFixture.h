#pragma once
// An editable grid for the edit bar, its question and its save sheet: a
// two-column "orders" grid with three loaded rows, its editor (with a target
// and the given access) and a save handler that writes through a FakeClient
// on a ManualClock. GUI thread only.

#include <memory>
#include <string>

#include "TolvanCore/query/WritePreview.h"
#include "TolvanCore/write/EditTarget.h"
#include "TolvanUI/models/grid/GridData.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/grid/GridWriter.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui::testing {

struct GridBarFixture {
    explicit GridBarFixture(DBAccess access = DBAccess::Preview) {
        data = GridData({{"id", "int4"}, {"name", "text"}}, {{"1", "Ada"}, {"2", std::nullopt}, {"3", "O'Neil"}}, {});
        editor.reset(GridEditor::Target(target()), access);
        editor.setTitle([] { return QStringLiteral("orders"); });
        editor.writer().setSaveHandler(
            [this]() -> QCoro::Task<> { return editor.writer().preview(data, calls, "c1", hooks()); });
    }

    static EditTarget target() {
        EditTarget t;
        t.schema = "public";
        t.table = "orders";
        t.columns = {"id", "name"};
        t.types = {"int4", "text"};
        t.key = {0};
        t.dialect = SQLDialect::postgres;
        return t;
    }

    GridWriter::SaveHooks hooks() {
        GridWriter::SaveHooks h;
        h.gridIdentity = [this] { return data.identity; };
        h.onSaved = [this](const GridWritten& written) { return data.applyWritten(written); };
        h.reload = [] {};
        return h;
    }

    // The next write answers as a preview the box kept.
    void answerWithPreview(std::int64_t durationMs = 42) {
        WriteResult result;
        result.durationMs = durationMs;
        result.preview = WritePreview{};
        client->answer("writeRows", result);
    }

    void stageName(std::int64_t row, const char* text) {
        const GridRows::Row* loaded = data.row(row);
        editor.setCell(row, 1, CellEdit::value(std::string(text)), (*loaded)[1]);
    }

    ManualClock clock;
    tolvan::testing::FakeClientPtr client;
    ClientCalls calls = TestClientExecutor::calls(client, clock);
    GridData data;
    GridEditor editor;
};

}  // namespace tolvan::ui::testing
