#include "TolvanUI/models/palette/FilePaletteItems.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QTest>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/files/FileSearch.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/workspace/EditorCaret.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"
#include "tests/TolvanUI/models/files/FileCardFixture.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui {
namespace {

using testing::WindowHarness;

SymbolHit filePaletteHit(const std::string& name, std::int64_t line, std::int64_t column) {
    SymbolHit hit;
    hit.root = "api";
    hit.path = "src/billing.py";
    hit.name = name;
    hit.line = line;
    hit.column = column;
    return hit;
}

// Choosing a symbol opens its file and, once the text is read, asks the
// editor to show the symbol's line and column; a line past the end shows
// the end.
TEST(FilePaletteItemsTest, ASymbolOpensItsFileAtItsLine) {
    const std::string text = "import os\n\ndef total(x):\n    return x\n";
    const struct Case {
        const char* name;
        std::int64_t line;
        std::int64_t column;
        std::int64_t offset;
    } cases[] = {
        {"first line", 1, 0, 0},
        {"third line, after the def", 3, 4, 15},
        {"a column past the line's end stops at it", 2, 9, 10},
        {"a line past the end", 40, 0, static_cast<std::int64_t>(text.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness h;
        auto model = h.makeWindow(std::nullopt);
        model->projectList().setAllRoots({FileRoot{"api", "api", "/home/you/api", false}});
        h.client->answerAlways("symbols", std::vector<SymbolHit>{filePaletteHit("total", c.line, c.column)});
        h.run(model->fileSearch().searchSymbols(QStringLiteral("total")));
        const std::vector<PaletteItem> items = FilePaletteItems::symbols(
            {model->fileSearch(), model->fileTree(), model->recent(), model->cardLookup()}, QStringLiteral("total"));
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].id, "s.api:src/billing.py:" + std::to_string(c.line) + ":total");
        EXPECT_EQ(items[0].subtitle, QStringLiteral("api · src/billing.py:") + QString::number(c.line));

        h.client->answer("readFile", testing::fileCardVersion(text, "e1", "src/billing.py"));
        items[0].run();
        const auto focused = model->workspace().focusedId();
        ASSERT_TRUE(focused.has_value());
        auto* file = qobject_cast<FileCardModel*>(&model->workspace().card(*focused)->model());
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->path(), "src/billing.py");
        h.drain();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !file->loading(); }, 2'000));
        h.tick(3);  // the opener checks for the read text on the window's clock
        ASSERT_TRUE(file->caret().request().has_value());
        EXPECT_EQ(file->caret().request()->offset, c.offset);

        // Chosen again with the card open, it asks again at once.
        const auto first = file->caret().request()->id;
        items[0].run();
        ASSERT_TRUE(file->caret().request().has_value());
        EXPECT_NE(file->caret().request()->id, first);
    }
}

// A file chosen in the palette is opened to be typed in: its editor is asked
// for the keys, and its caret is neither moved nor revealed.
TEST(FilePaletteItemsTest, AChosenFileAsksItsEditorForTheKeys) {
    WindowHarness h;
    auto model = h.makeWindow(std::nullopt);
    model->projectList().setAllRoots({FileRoot{"api", "api", "/home/you/api", false}});
    model->fileTree().togglePin({"api", "src/billing.py"});
    const std::vector<PaletteItem> items = FilePaletteItems::files(
        {model->fileSearch(), model->fileTree(), model->recent(), model->cardLookup()}, QString());
    const auto chosen = std::find_if(items.begin(), items.end(),
                                     [](const PaletteItem& item) { return item.id == "f.api:src/billing.py"; });
    ASSERT_NE(chosen, items.end());
    h.client->answer("readFile", testing::fileCardVersion("import os\n", "e1", "src/billing.py"));
    chosen->run();
    const auto focused = model->workspace().focusedId();
    ASSERT_TRUE(focused.has_value());
    auto* file = qobject_cast<FileCardModel*>(&model->workspace().card(*focused)->model());
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->caret().keysWanted());
    EXPECT_FALSE(file->caret().request().has_value());
    h.drain();
}

}  // namespace
}  // namespace tolvan::ui
