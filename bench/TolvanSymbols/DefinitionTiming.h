#pragma once
// Times go to definition over a generated project: every file parsed and its
// facts stated, then every name of the chosen node types resolved and turned
// into definition rows against a world over all the facts. The definition
// benches share this and keep only their own generators and output lines.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace tolvan {
class PackLanguages;
class SymbolTable;
}  // namespace tolvan

namespace tolvan::bench {

struct DefinitionFigures {
    double medianMs = 0;
    double p99Ms = 0;
    std::size_t calls = 0;
    std::size_t answered = 0;  // calls that gave at least one definition
};

struct GeneratedProject {
    std::string packId;
    int files = 2000;
    std::function<std::string(int index)> path;
    // Draws from one generator seeded the same for every run, so runs compare.
    std::function<std::string(int index, std::mt19937& random)> source;
    std::vector<std::string> nodeTypes;  // the names timed, by node type
    std::string projectRoot;             // set on every tree when not empty
    bool keepRegistrations = false;      // the world answers registration look-ups
};

// Files in folders of a hundred: groupedPath("pkg", "/mod", ".py") gives
// pkg<i / 100>/mod<i>.py for file i.
std::function<std::string(int index)> groupedPath(std::string before, std::string between, std::string extension);

DefinitionFigures timeDefinitions(const GeneratedProject& project);

// Registers a one-iteration benchmark called `name` that times `project` and
// keeps its figures under the project's pack id.
void addDefinitionBench(const std::string& name, GeneratedProject project);
const std::map<std::string, DefinitionFigures>& definitionResults();

// "<id>: median .. ms, p99 .. ms over .. go-to-definition calls[, .. answered] (2000 files)"
void printDefinitionFigures(const std::string& id, const DefinitionFigures& figures, bool withAnswered);

// Every file below `folder` scanned as the box would index it, never inside
// node_modules nor the files named in `skipped`; `paths` gets the files'
// paths in the walk's order, for the caller to give the table.
SymbolTable scanFolder(const std::filesystem::path& folder, const PackLanguages& languages,
                       const std::vector<std::string>& skipped, std::vector<std::string>& paths);

// Runs the registered benches, prints a line per language and ends with the
// worst 99th percentile.
int runDefinitionBenches(int argc, char** argv, bool withAnswered);

}  // namespace tolvan::bench
