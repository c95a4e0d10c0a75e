// Go to definition over every name of a generated 2,000-file project, once
// per compiled language: each file parsed, its facts stated, and then every
// identifier, field and type name resolved and turned into definition rows
// against a world over all the facts. The Go module's go.mod lies in a
// temporary folder, so imports lead into the module as they would on disk.
// Prints the median and 99th percentile per call for each language; the
// last line is the worst 99th percentile.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/TolvanSymbols/DefinitionTiming.h"

namespace {

using namespace tolvan::bench;

constexpr int kFiles = 2000;

std::string goFile(int i, std::mt19937& random) {
    const int j = static_cast<int>(random() % kFiles);
    const int p = i / 100;
    const int q = j / 100;
    const std::string I = std::to_string(i), J = std::to_string(j), P = std::to_string(p), Q = std::to_string(q);
    const std::string other = q == p ? "" : "other.";
    const std::string imports = q == p ? "" : "import other \"corp/bench/pkg" + Q + "\"\n\n";
    return "package pkg" + P + "\n\n" + imports + "type Type" + I + " struct {\n\tnext *" + other + "Type" + J +
           "\n\tcount int\n}\n\n" + "func (t *Type" + I + ") Run" + I + "(x " + other + "Type" + J + ") *Type" + I +
           " {\n" + "\tv := t.next\n\tv.Run" + J + "(x)\n\ty := &Type" + I + "{count: 1}\n\ty.Run" + I + "(x)\n" +
           "\tfor i := 0; i < y.count; i++ {\n\t\tt.next.count++\n\t}\n\treturn New" + I + "()\n}\n\n" + "func New" +
           I + "() *Type" + I + " { return &Type" + I + "{} }\n";
}

std::string rustFile(int i, std::mt19937& random) {
    const int j = static_cast<int>(random() % kFiles);
    const std::string I = std::to_string(i), J = std::to_string(j);
    const std::string Q = std::to_string(j / 100);
    return "use crate::m" + Q + "::f" + J + "::Type" + J + ";\n\n" + "pub struct Type" + I +
           " {\n    pub next: Option<Box<Type" + J + ">>,\n    pub count: u32,\n}\n\n" + "impl Type" + I +
           " {\n    pub fn new() -> Self {\n        Type" + I + " { next: None, count: 0 }\n    }\n\n" +
           "    pub fn run" + I + "(&self, x: &Type" + J + ") -> u32 {\n" +
           "        let n = self.next.as_ref().unwrap();\n        n.run" + J + "(x);\n" + "        let y = Type" + I +
           "::new();\n        y.count + x.count\n    }\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
    // A temporary folder holds the Go module's go.mod, so imports lead into the module as they would on disk.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tolvan-compiled-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    std::ofstream(root / "go.mod") << "module corp/bench\n";
    const std::vector<std::string> names{"identifier", "field_identifier", "type_identifier"};
    addDefinitionBench("BM_Definitions/go", {.packId = "go",
                                             .path = groupedPath("pkg", "/file", ".go"),
                                             .source = goFile,
                                             .nodeTypes = names,
                                             .projectRoot = root.string()});
    addDefinitionBench("BM_Definitions/rust", {.packId = "rust",
                                               .path = groupedPath("src/m", "/f", ".rs"),
                                               .source = rustFile,
                                               .nodeTypes = names,
                                               .projectRoot = root.string()});
    const int status = runDefinitionBenches(argc, argv, true);
    std::filesystem::remove_all(root);
    return status;
}
