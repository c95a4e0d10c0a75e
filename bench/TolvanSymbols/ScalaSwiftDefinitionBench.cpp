// Go to definition over every identifier of a generated 2,000-file project,
// once for Swift and once for Scala: each file parsed, its facts stated, and
// then every identifier and type name resolved and turned into definition
// rows against a world over all the facts. Prints the median and 99th
// percentile per call for each language; the last line is the worst 99th
// percentile.

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/TolvanSymbols/DefinitionTiming.h"

namespace {

using namespace tolvan::bench;

constexpr int kFiles = 2000;

// Swift: one type per file in 20 modules, with an extension of another
// file's type, a property typed by a constructor, locals and closures.
std::string swiftFile(int i, std::mt19937& random) {
    const int j = static_cast<int>(random() % kFiles);
    const int k = static_cast<int>(random() % kFiles);
    const std::string I = std::to_string(i), J = std::to_string(j), K = std::to_string(k);
    return "import Module" + std::to_string(j / 100) + "\n\n" + "class Type" + I + ": Type" + J + " {\n" +
           "    var helper = Type" + K + "()\n" + "    static let shared: Type" + I + " = Type" + I + "()\n" +
           "    func run" + I + "(other: Type" + J + ") -> Type" + K + " {\n" + "        other.run" + J +
           "(other: other)\n" + "        helper.run" + K + "(other: helper)\n" + "        if let found = Type" + I +
           ".shared.helper as Type" + K + "? {\n" + "            found.run" + K + "(other: found)\n        }\n" +
           "        let block = { [weak self] (t: Type" + K + ") in t.run" + K + "(other: t) }\n" +
           "        return helper\n    }\n}\n\n" + "extension Type" + J + " {\n    func extra" + I + "() { run" + J +
           "(other: self) }\n}\n";
}

// Scala: one class and companion per file in 20 packages, with imports,
// a trait, an extension, givens and locals.
std::string scalaFile(int i, std::mt19937& random) {
    const int j = static_cast<int>(random() % kFiles);
    const int k = static_cast<int>(random() % kFiles);
    const std::string I = std::to_string(i), J = std::to_string(j), K = std::to_string(k);
    return "package pkg" + std::to_string(i / 100) + "\n\n" + "import pkg" + std::to_string(j / 100) + ".Type" + J +
           "\n" + "import pkg" + std::to_string(k / 100) + "._\n\n" + "class Type" + I + "(val helper: Type" + K +
           ") extends Type" + J + " {\n" + "  def run" + I + "(other: Type" + J + "): Type" + K + " = {\n" +
           "    other.run" + J + "(other)\n" + "    helper.run" + K + "(helper)\n" + "    val made = new Type" + K +
           "(helper.helper)\n" + "    made.run" + K + "(made)\n" + "    Type" + I + ".create().run" + I + "(other)\n" +
           "    helper\n  }\n}\n\n" + "object Type" + I + " {\n  def create(): Type" + I + " = new Type" + I +
           "(null)\n}\n\n" + "extension (t: Type" + J + ") def extra" + I + ": Int = 1\n" + "given default" + I +
           ": Type" + I + " = Type" + I + ".create()\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> names{"identifier", "simple_identifier", "type_identifier"};
    addDefinitionBench("BM_Definitions/swift", {.packId = "swift",
                                                .path = groupedPath("Sources/Module", "/Type", ".swift"),
                                                .source = swiftFile,
                                                .nodeTypes = names});
    addDefinitionBench("BM_Definitions/scala", {.packId = "scala",
                                                .path = groupedPath("src/pkg", "/Type", ".scala"),
                                                .source = scalaFile,
                                                .nodeTypes = names});
    return runDefinitionBenches(argc, argv, true);
}
