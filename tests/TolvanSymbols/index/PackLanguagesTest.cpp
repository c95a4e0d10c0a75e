#include "TolvanSymbols/index/PackLanguages.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanSymbols/index/SymbolTable.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Which files without an extension the index reads as possible shell
// scripts: start-up files by name, and files in the folders that hold
// scripts, at any depth of the path.
TEST(PackLanguages, ScriptPathsAreThoseTheShellFrameworkNames) {
    const struct {
        const char* path;
        bool script;
    } cases[] = {
        {"sbin/backup", true},  {"usr/libexec/helper", true},
        {"bin/run", true},      {"tools/scripts/deploy", true},
        {"script/setup", true}, {".bashrc", true},
        {"home/.zshrc", true},  {"src/tool", false},
        {"bin/run.py", false},  {"sbinx/tool", false},
        {"libexec", false},  // the folder's name as the file itself
        {"Makefile", false},
    };
    const PackLanguages languages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(languages.isScriptPath(c.path), c.script);
    }
}

// A root whose JavaScript files map an alias through a folder's config and
// whose Go files import through a module file above their folder, and files
// in folders with neither.
struct FactsRoot {
    testing::RegisteredGrammars grammars{"javascript", "go"};
    testing::TempDir dir;
    PackLanguages languages;

    void write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path, std::ios::binary) << text;
    }
    std::string text(const std::string& path) const {
        std::ifstream in(dir / path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::optional<FileFacts> facts(SourceScanner& scanner, const std::string& path) const {
        return scanner.scan(path, text(path), dir.path().string()).facts;
    }
    std::optional<FileFacts> alone(const std::string& path) const { return facts(*languages.newScanner(), path); }

    FactsRoot() {
        write("web/tsconfig.json", R"({"compilerOptions": {"baseUrl": ".", "paths": {"@app/*": ["src/*"]}}})");
        for (const char* file : {"web/src/a.js", "web/src/deep/c.js", "other/a.js"})
            write(file, "import { Base } from \"@app/b\";\nexport class A extends Base {\n  run() {}\n}\n");
        write("web/src/b.js", "export class Base {}\n");
        write("svc/go.mod", "module example.com/svc\n\ngo 1.21\n");
        for (const char* file : {"svc/pkg/x.go", "svc/pkg/y.go", "svc/pkg/inner/z.go", "loose/w.go"})
            write(file, "package pkg\n\nimport \"example.com/svc/util\"\n\ntype T struct {\n\tU util.Thing\n}\n");
    }
};

// One scanner reads a whole root, as a build's worker does, and keeps what it
// learnt about a folder's config or module file from one file to the next:
// every file's facts are those it has scanned alone.
TEST(PackLanguages, OneScannerOverARootReadsTheFactsOfEachFileAlone) {
    const FactsRoot root;
    const std::vector<std::string> paths = {"web/src/a.js", "web/src/b.js",       "web/src/deep/c.js", "other/a.js",
                                            "svc/pkg/x.go", "svc/pkg/inner/z.go", "svc/pkg/y.go",      "loose/w.go",
                                            "web/src/a.js", "svc/pkg/x.go"};
    const std::unique_ptr<SourceScanner> scanner = root.languages.newScanner();
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::optional<FileFacts> scanned = root.facts(*scanner, path);
        ASSERT_TRUE(scanned);
        EXPECT_EQ(*scanned, root.alone(path));
    }
    // The fixture's configs count: files outside their folders state other facts.
    EXPECT_NE(root.alone("web/src/a.js"), root.alone("other/a.js"));
    EXPECT_NE(root.alone("svc/pkg/x.go"), root.alone("loose/w.go"));
}

// What a scan learnt of a folder holds for that scan; the next scan (a new
// scanner) looks again and sees a config or module file removed since.
TEST(PackLanguages, AFolderIsLookedAtOnceAScan) {
    const struct {
        const char* removed;
        const char* path;
    } cases[] = {
        {"web/tsconfig.json", "web/src/a.js"},
        {"svc/go.mod", "svc/pkg/x.go"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        const FactsRoot root;
        const std::unique_ptr<SourceScanner> scanner = root.languages.newScanner();
        const std::optional<FileFacts> before = root.facts(*scanner, c.path);
        std::filesystem::remove(root.dir / c.removed);
        EXPECT_EQ(root.facts(*scanner, c.path), before);
        EXPECT_NE(root.alone(c.path), before);
    }
}

// The index's own scanner and the trees its questions are asked in read a
// file past an error that swallowed its later declarations: the facts hold
// those and the broken function's, and a question after the broken span is
// answered as one inside it is.
TEST(PackLanguages, AFileReadPastAnErrorIsIndexedAndAskedWhole) {
    testing::RegisteredGrammars grammars{"go"};
    const PackLanguages languages;
    const std::string text =
        "package p\n\nfunc Broken() {\n\ty := 1\n\tx := map[string]int{\"a\": y\n\t_ = x\n}\n\n"
        "type After struct{ A int }\n\nfunc Later() After { return After{} }\n";
    const ScannedSymbols scanned = languages.newScanner()->scan("p/a.go", text, "");
    ASSERT_TRUE(scanned.facts);
    std::string names;
    for (const SourceSymbol& s : scanned.symbols) names += s.name + ":" + std::to_string(s.line) + " ";
    EXPECT_EQ(names, "Broken:3 After:9 A:9 Later:11 ");
    SymbolTable table;
    table.update("p/a.go", SymbolFile{0, 0, scanned.symbols, scanned.facts, "go"});
    table.setPaths({"p/a.go"});
    const auto pack = languages.availablePack("p/a.go");
    ASSERT_TRUE(pack);
    const std::unique_ptr<ParsedSource> parsed = languages.parse(text, *pack, "p/a.go", "");
    ASSERT_NE(parsed, nullptr);
    const struct {
        const char* site;
        std::int64_t line;
    } cases[] = {
        {"Later() Af|ter {", 9},
        {"return Af|ter{}", 9},
        {"\"a\": |y", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const std::string site = c.site;
        const std::size_t bar = site.find('|');
        const std::size_t at = text.find(site.substr(0, bar) + site.substr(bar + 1));
        ASSERT_NE(at, std::string::npos);
        const auto rows = parsed->definitions(at + bar, table);
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1u);
        EXPECT_EQ(rows->front().line, c.line);
    }
}

}  // namespace
}  // namespace tolvan
