/*
 * Scores go to definition by copying a fixture project into the box's root, asking for the
 * definition at each recorded site and comparing the first answer with the expected place.
 * measure() can ask right after addRoot(), which returns once the first index build is done. A
 * wrong or absent answer is counted and listed, not asserted, so the calling test sets the floor.
 * A file that cannot be opened or a missing required key throws instead.
 */
#include "tests/TolvanDaemon/symbols/DefinitionAccuracy.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

namespace tolvan::testing {
namespace {

namespace fs = std::filesystem;

std::string accuracyReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file of the fixture project but its reference answers and notes.
std::vector<std::pair<std::string, std::string>> accuracyProjectFiles(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), folder).generic_string();
        // The path is relative to the fixture folder, so these names are left out only at its top:
        // a nested docs/README.md is still copied.
        if (relative == "reference.json" || relative == "sites.json" || relative == "README.md") continue;
        files.emplace_back(relative, accuracyReadFile(entry.path()));
    }
    return files;
}

}  // namespace

AccuracyReport DefinitionAccuracyTest::measure(const std::string& language) {
    const fs::path folder = fs::path(TOLVAN_FIXTURES) / "definitions" / language;
    addRoot(accuracyProjectFiles(folder));
    const nlohmann::json reference = nlohmann::json::parse(accuracyReadFile(folder / "reference.json"));

    AccuracyReport report{.language = language, .server = reference.value("server", std::string("server"))};
    for (const nlohmann::json& site : reference.at("sites")) {
        const std::string file = site.at("file");
        const std::int64_t line = site.at("line");      // 1-based
        const std::int64_t column = site.at("column");  // 0-based, in bytes
        const std::string name = site.at("name");
        const std::string expected = site.at("expected").at("file").get<std::string>() + ":" +
                                     std::to_string(site.at("expected").at("line").get<int>());
        const std::string answers = definitions(name, file, line, column);
        // Only the first answer counts: "a.go:3 b.go:7" gives "a.go:3". Without a space find()
        // returns npos and substr() keeps the whole text, which is empty when the box found
        // nothing.
        const std::string first = answers.substr(0, answers.find(' '));
        ++report.sites;
        if (first == expected) {
            ++report.matched;
        } else {
            report.misses.push_back(file + ":" + std::to_string(line) + ":" + std::to_string(column) + " " + name +
                                    " (" + site.value("kind", std::string("-")) + "): box " +
                                    (first.empty() ? std::string("nothing") : first) + ", " + report.server + " " +
                                    expected);
        }
    }
    // share() is a fraction and 0 when there are no sites, so 43 of 86 prints as 50.0%.
    std::printf("%s: %zu of %zu first answers match %s (%.1f%%)\n", language.c_str(), report.matched, report.sites,
                report.server.c_str(), 100.0 * report.share());
    for (const std::string& miss : report.misses) std::printf("  miss %s\n", miss.c_str());
    return report;
}

}  // namespace tolvan::testing
