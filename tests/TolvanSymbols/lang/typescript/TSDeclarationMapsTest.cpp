#include "TolvanSymbols/lang/typescript/TSDeclarationMaps.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/lang/SourceProject.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using TSDeclarationMaps::Segment;

void writeMapFile(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The "mappings" text of lines of segments written with absolute values, as
// a build writes them: relative to the segment before, in base64 VLQ.
std::string mappingsOf(const std::vector<std::vector<Segment>>& lines) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto vlq = [](std::int64_t value) {
        std::uint64_t v =
            value < 0 ? (static_cast<std::uint64_t>(-value) << 1) | 1 : static_cast<std::uint64_t>(value) << 1;
        std::string out;
        do {
            std::uint64_t digit = v & 31;
            v >>= 5;
            if (v) digit |= 32;
            out += kDigits[digit];
        } while (v);
        return out;
    };
    std::string out;
    Segment last;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (line) out += ';';
        std::int64_t column = 0;
        for (std::size_t at = 0; at < lines[line].size(); ++at) {
            const Segment& s = lines[line][at];
            if (at) out += ',';
            out += vlq(s.column - column) + vlq(s.source - last.source) + vlq(s.sourceLine - last.sourceLine) +
                   vlq(s.sourceColumn - last.sourceColumn);
            column = s.column;
            last = s;
        }
    }
    return out;
}

TEST(TSDeclarationMaps, DecodesMappingsAndRefusesMalformedOnes) {
    const struct {
        const char* mappings;
        std::optional<std::vector<std::vector<Segment>>> lines;
    } cases[] = {
        {"", std::vector<std::vector<Segment>>{{}}},
        {"AAAA", std::vector<std::vector<Segment>>{{{0, 0, 0, 0}}}},
        // columns start again on each line; the rest runs on across lines
        {"AAAA,IAAI;EACA", std::vector<std::vector<Segment>>{{{0, 0, 0, 0}, {4, 0, 0, 4}}, {{2, 0, 1, 4}}}},
        // a name index is read and passed over; a segment of a column alone maps nothing
        {"AAAAA,C;;KAEE", std::vector<std::vector<Segment>>{{{0, 0, 0, 0}}, {}, {{5, 0, 2, 2}}}},
        // negative steps and values of more than one digit; a line's segments in column order
        {"gBAAgB,DAAD", std::vector<std::vector<Segment>>{{{15, 0, 0, 15}, {16, 0, 0, 16}}}},
        {"AAA", std::nullopt},         // three fields
        {"AAAAAA", std::nullopt},      // six fields
        {"g", std::nullopt},           // a value cut short
        {"AA!A", std::nullopt},        // not base64
        {"ADAA", std::nullopt},        // a source below 0
        {"AAAA,DAAA", std::nullopt},   // a column below 0
        {"gggggggggB", std::nullopt},  // a value too large
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mappings);
        EXPECT_EQ(TSDeclarationMaps::decode(c.mappings), c.lines);
    }
}

// A built declaration file of two sources, as a bundler writes one chunk of
// several modules, beside files whose maps cannot be followed.
TEST(TSDeclarationMaps, ADeclarationIsPlacedInTheSourceItsMapNamesInsideTheRoot) {
    const testing::TempDir outer;
    const fs::path root = outer / "project";
    const auto write = [&root](const std::string& path, std::string_view text) { writeMapFile(root / path, text); };
    writeMapFile(outer / "secret.ts", "export class Widget {}\n");
    write("core/src/widget.ts",
          "import { Other } from './other';\n\n\nexport class Widget {\n  size = 1;\n}\n"
          "export function makeWidget(): Widget { return new Widget(); }\nexport const last = 1;\n");
    write("core/src/other.ts", "export type Other = number;\n");
    write("core/dist/chunk.d.ts",
          "export declare class Widget {\n    size: number;\n}\nexport declare function makeWidget(): Widget;\n"
          "export type Other = number;\ndeclare const unmapped = 1;\nexport declare const last: number;\n");
    const std::string chunkMappings = mappingsOf({
        {{21, 0, 3, 13}},  // Widget
        {{4, 0, 4, 2}},    // size
        {},                //
        {{24, 0, 6, 16}},  // makeWidget
        {{12, 1, 0, 12}},  // Other, in the second source
        {},                // unmapped: the next mapping stands for it
        {{21, 0, 7, 13}},  // last
    });
    write("core/dist/chunk.d.ts.map", R"({"version": 3, "file": "chunk.d.ts", "names": [],
        "sources": ["../src/widget.ts", "../src/other.ts"], "mappings": ")" +
                                          chunkMappings + "\"}");
    // The same declarations whose maps cannot be followed, one file each.
    const std::string widget = "export declare class Widget {\n}\n";
    const std::string oneMapping = mappingsOf({{{21, 0, 3, 13}}});
    const auto mapTo = [&](const std::string& file, const std::string& source, const std::string& mappings) {
        write(file, widget);
        write(file + ".map", R"({"version": 3, "sources": [")" + source + R"("], "mappings": ")" + mappings + "\"}");
    };
    mapTo("core/dist/gone.d.ts", "../src/gone.ts", oneMapping);                    // the source is missing
    mapTo("core/dist/broken.d.ts", "../src/widget.ts", "AA!A");                    // malformed mappings
    mapTo("core/dist/climbs.d.ts", "../../../secret.ts", oneMapping);              // out of the root
    mapTo("core/dist/absolute.d.ts", (outer / "secret.ts").string(), oneMapping);  // an absolute path
    mapTo("core/dist/url.d.ts", "webpack:///src/widget.ts", oneMapping);
    mapTo("core/dist/installed.d.ts", "../../node_modules/lib/src/a.ts", oneMapping);
    write("node_modules/lib/src/a.ts", "export class Widget {}\n");
    fs::create_symlink(outer / "secret.ts", root / "core/src/linked.ts");
    mapTo("core/dist/linked.d.ts", "../src/linked.ts", oneMapping);  // a link that leads out of the root
    write("core/dist/json.d.ts", widget);
    write("core/dist/json.d.ts.map", R"({"version": 3, "sources": ["../src/widget.ts"], "mappings": )");
    write("core/dist/old.d.ts", widget);
    write("core/dist/old.d.ts.map", R"({"version": 2, "sources": ["../src/widget.ts"], "mappings": "AAAA"})");
    write("core/dist/none.d.ts", widget);  // no map at all

    const struct {
        Definition row;
        std::optional<Definition> placed;
    } cases[] = {
        {{"core/dist/chunk.d.ts", 1, "Widget"}, Definition{"core/src/widget.ts", 4, "Widget"}},
        {{"core/dist/chunk.d.ts", 2, "size"}, Definition{"core/src/widget.ts", 5, "size"}},
        {{"core/dist/chunk.d.ts", 4, "makeWidget"}, Definition{"core/src/widget.ts", 7, "makeWidget"}},
        {{"core/dist/chunk.d.ts", 5, "Other"}, Definition{"core/src/other.ts", 1, "Other"}},
        {{"core/dist/chunk.d.ts", 6, "unmapped"}, Definition{"core/src/widget.ts", 8, "unmapped"}},
        {{"core/dist/chunk.d.ts", 8, "past"}, std::nullopt},  // past the last line
        {{"core/dist/gone.d.ts", 1, "Widget"}, std::nullopt},
        {{"core/dist/broken.d.ts", 1, "Widget"}, std::nullopt},
        {{"core/dist/climbs.d.ts", 1, "Widget"}, std::nullopt},
        {{"core/dist/absolute.d.ts", 1, "Widget"}, std::nullopt},
        {{"core/dist/url.d.ts", 1, "Widget"}, std::nullopt},
        {{"core/dist/installed.d.ts", 1, "Widget"}, std::nullopt},
        {{"core/dist/linked.d.ts", 1, "Widget"}, std::nullopt},
        {{"core/dist/json.d.ts", 1, "Widget"}, std::nullopt},
        {{"core/dist/old.d.ts", 1, "Widget"}, std::nullopt},
        {{"core/dist/none.d.ts", 1, "Widget"}, std::nullopt},
        {{"core/src/widget.ts", 4, "Widget"}, std::nullopt},  // a source is no declaration file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.path + ":" + std::to_string(c.row.line) + " " + c.row.name);
        EXPECT_EQ(TSDeclarationMaps::inSource(root.string(), c.row), c.placed);
    }
    EXPECT_EQ(TSDeclarationMaps::firstSource(root.string(), "core/dist/chunk.d.ts"), "core/src/widget.ts");
    EXPECT_EQ(TSDeclarationMaps::firstSource(root.string(), "core/dist/climbs.d.ts"), std::nullopt);
    EXPECT_EQ(TSDeclarationMaps::firstSource(root.string(), "core/dist/linked.d.ts"), std::nullopt);
}

}  // namespace
}  // namespace tolvan
