#include "TolvanUI/models/palette/FilePaletteItems.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QTest>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/find/FileSearch.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/recent/RecentItems.h"
#include "TolvanUI/models/runtime/FuzzyKey.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/EditorCaret.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/models/files/FileCardFixture.h"
#include "tests/TolvanUI/models/files/FileTreeTestAreas.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui {
namespace {

// The areas the entries are read from, as the window makes them, over
// `areas`: the file search and, unless the test has one, a file tree; the
// openers open real file cards.
struct FilePaletteAreas {
    explicit FilePaletteAreas(testing::WorkspaceAreas& areas, FileTree* tree = nullptr)
        : areas(areas),
          search(
              areas.scope(), [this] { return loadRoots(); }, areas.areas().calls(), areas.clock()),
          ownTree(tree ? nullptr
                       : std::make_unique<FileTree>(
                             areas.projectList(), areas.git(), areas.banners(), [this] { return loadRoots(); },
                             areas.areas().calls(), areas.prefs(), QStringLiteral("this computer"))),
          tree(tree ? *tree : *ownTree) {
        areas.cardLookup().openRealFileCards();
    }
    QCoro::Task<> loadRoots() { return areas.areas().folderAdding().loadFileRoots(); }
    FilePaletteItems::Areas palette() { return {areas.scope(), search, tree, areas.recent(), areas.cardLookup()}; }

    testing::WorkspaceAreas& areas;
    FileSearch search;
    std::unique_ptr<FileTree> ownTree;
    FileTree& tree;
};

// A window of no project whose one root is "api".
struct FilePaletteWindow {
    FilePaletteWindow() { model.projectList().setAllRoots({FileRoot{"api", "api", "/home/you/api", false}}); }
    testing::BoxHarness h;
    testing::WorkspaceAreas model{h, std::nullopt};
    FilePaletteAreas files{model};
};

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
        FilePaletteWindow w;
        auto& h = w.h;
        h.client->answerAlways("symbols", std::vector<SymbolHit>{filePaletteHit("total", c.line, c.column)});
        h.run(w.files.search.searchSymbols(QStringLiteral("total")));
        const std::vector<PaletteItem> items = FilePaletteItems::symbols(w.files.palette(), QStringLiteral("total"));
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].id, "s.api:src/billing.py:" + std::to_string(c.line) + ":total");
        EXPECT_EQ(items[0].subtitle, QStringLiteral("api · src/billing.py:") + QString::number(c.line));

        h.client->answer("readFile", testing::fileCardVersion(text, "e1", "src/billing.py"));
        items[0].run();
        const auto focused = w.model.workspace().focusedId();
        ASSERT_TRUE(focused.has_value());
        auto* file = qobject_cast<FileCardModel*>(&w.model.workspace().card(*focused)->model());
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
    FilePaletteWindow w;
    auto& h = w.h;
    w.files.tree.togglePin({"api", "src/billing.py"});
    const std::vector<PaletteItem> items = FilePaletteItems::files(w.files.palette(), QString());
    const auto chosen = std::find_if(items.begin(), items.end(),
                                     [](const PaletteItem& item) { return item.id == "f.api:src/billing.py"; });
    ASSERT_NE(chosen, items.end());
    h.client->answer("readFile", testing::fileCardVersion("import os\n", "e1", "src/billing.py"));
    chosen->run();
    const auto focused = w.model.workspace().focusedId();
    ASSERT_TRUE(focused.has_value());
    auto* file = qobject_cast<FileCardModel*>(&w.model.workspace().card(*focused)->model());
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->caret().keysWanted());
    EXPECT_FALSE(file->caret().request().has_value());
    h.drain();
}

// One line per file entry: id, subtitle, symbol and preset score ("-" for
// none); every entry is also checked for what all file entries share.
std::vector<std::string> filePaletteLines(const std::vector<PaletteItem>& items) {
    std::vector<std::string> lines;
    for (const PaletteItem& item : items) {
        EXPECT_EQ(item.group, PaletteItem::Group::Files) << item.id;
        EXPECT_EQ("f." + item.title.toStdString(), item.id.substr(0, 2) + item.id.substr(item.id.find(':') + 1));
        EXPECT_EQ(item.tone, PaletteItem::Tone::Pink) << item.id;
        EXPECT_FALSE(item.writes) << item.id;
        lines.push_back(item.id + " | " + item.subtitle.toStdString() + " | " + item.symbol + " | " +
                        (item.score ? std::to_string(*item.score) : "-"));
    }
    return lines;
}

// Every source of file entries at once, each file shown the first time a
// source names it: the pins, the open file cards, the recent files, the
// files of the folders open in the sidebar (open roots in project order,
// then open folders by "root:folder"), then the search hits, which alone
// carry preset scores.
TEST(FilePaletteItemsTest, EverySourceNamesAFileOnceInItsOrder) {
    testing::FileTreeTestAreas w;
    FilePaletteAreas files(w.areas, &w.tree());
    w.disk[{"api", ""}].push_back(testing::treeFile("Makefile"));
    w.disk[{"web", ""}].push_back(testing::treeFile("style.css"));
    w.disk[{"falcon", "cmd"}] = {testing::treeFile("cmd/run.go"), testing::treeFolder("cmd/sub")};
    w.disk[{"falcon--fix-login", "cmd"}] = {testing::treeFile("cmd/login.go")};
    for (const char* root : {"api", "web", "falcon"}) w.read(root, "");
    // Folded, the repository's top folder lists nothing; its open folder still does.
    w.tree().toggleExpanded("falcon", "");
    for (const auto& [root, folder] : std::vector<std::pair<std::string, std::string>>{
             {"falcon", "cmd"}, {"api", "src"}, {"falcon--fix-login", "cmd"}, {"api", "docs"}})
        w.tree().toggleExpanded(root, folder);
    w.h.drain();
    ASSERT_TRUE(w.tree().loading().empty());
    w.tree().togglePin({"web", "index.html"});
    w.tree().togglePin({"api", "src/main.go"});
    w.h.client->answer("readFile", testing::fileCardVersion("all:\n", "e1", "README.md"));
    ASSERT_NE(w.areas.cardLookup().openers().openFile("api", "README.md", std::nullopt), nullptr);
    w.h.drain();
    w.areas.recent().noteFile("api", "docs/guide.md");
    RecentItem pathless;
    pathless.id = "file:api";
    pathless.kind = RecentItem::Kind::File;
    pathless.payload = {{"root", "api"}};
    w.areas.recent().record(pathless);
    w.areas.recent().noteFile("web", "notes.txt");
    w.h.client->respondAlways("findFiles", [](const tolvan::testing::FakeCall& call) {
        const std::string root = call.args[0].get<std::string>();
        if (root == "api") return std::vector<FileHit>{{"api", "src/main.go"}, {"api", "docs/main.md"}};
        if (root == "web") return std::vector<FileHit>{{"web", "main.html"}};
        return std::vector<FileHit>{};
    });
    w.h.run(files.search.findFiles(QStringLiteral("main"), false));
    const FilePaletteItems::Areas areas = files.palette();

    // The hits ranked main.html, src/main.go, docs/main.md; the best fuzzy
    // score is main.html's 5091, so they get 3 + 5091 - i.
    EXPECT_EQ(filePaletteLines(FilePaletteItems::files(areas, QStringLiteral(" main\t"))),
              (std::vector<std::string>{
                  "f.web:index.html | Web · Pinned | pin | -",
                  "f.api:src/main.go | API · Pinned | pin | 5093",
                  "f.api:README.md | API | doc.text | -",
                  "f.web:notes.txt | Web | doc.text | -",
                  "f.api:docs/guide.md | API | doc.text | -",
                  "f.api:Makefile | API | doc.text | -",
                  "f.web:style.css | Web | doc.text | -",
                  "f.falcon--fix-login:cmd/login.go | falcon--fix-login | doc.text | -",
                  "f.falcon:cmd/run.go | Falcon | doc.text | -",
                  "f.web:main.html | Web | doc.text | 5094",
                  "f.api:docs/main.md | API | doc.text | 5092",
              }));
    // Until the search has stored this text its hits are left out and
    // nothing has a preset score; every other source still shows.
    EXPECT_EQ(filePaletteLines(FilePaletteItems::files(areas, QStringLiteral("mai"))),
              (std::vector<std::string>{
                  "f.web:index.html | Web · Pinned | pin | -",
                  "f.api:src/main.go | API · Pinned | pin | -",
                  "f.api:README.md | API | doc.text | -",
                  "f.web:notes.txt | Web | doc.text | -",
                  "f.api:docs/guide.md | API | doc.text | -",
                  "f.api:Makefile | API | doc.text | -",
                  "f.web:style.css | Web | doc.text | -",
                  "f.falcon--fix-login:cmd/login.go | falcon--fix-login | doc.text | -",
                  "f.falcon:cmd/run.go | Falcon | doc.text | -",
              }));
    // Opened again, the repository's top folder lists its files after the
    // other roots', as the sidebar shows them.
    w.tree().toggleExpanded("falcon", "");
    const std::vector<std::string> reopened = filePaletteLines(FilePaletteItems::files(areas, QStringLiteral("mai")));
    ASSERT_EQ(reopened.size(), 10u);
    EXPECT_EQ(reopened[7], "f.falcon:go.mod | Falcon | doc.text | -");
}

// Position i of n hits scores n + M - i, M the best fuzzy score of the text
// against the hits (0 when none matches): every hit keeps a score.
TEST(FilePaletteItemsTest, PresetScoresFollowTheHitsOrderFromTheBestMatch) {
    const struct Case {
        const char* name;
        QString query;
        std::vector<QString> candidates;
        std::vector<std::int64_t> scores;
    } cases[] = {
        {"the best match need not be first: 'abc' scores 4297",
         QStringLiteral("ab"),
         {QStringLiteral("xa-b"), QStringLiteral("abc"), QStringLiteral("zz")},
         {4300, 4299, 4298}},
        {"the text is matched without case", QStringLiteral("AB"), {QStringLiteral("ABC")}, {4298}},
        {"nothing matches: the position alone",
         QStringLiteral("q"),
         {QStringLiteral("a"), QStringLiteral("b")},
         {2, 1}},
        {"no hits", QStringLiteral("ab"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilePaletteItems::presetScores(c.query, c.candidates), c.scores);
    }
}

}  // namespace
}  // namespace tolvan::ui
