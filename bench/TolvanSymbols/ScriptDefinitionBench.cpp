// Go to definition over every name of a generated 2,000-file project, once
// per scripting language: each file parsed, its facts stated, and then every
// identifier (Python) or command and variable name (shell) resolved and
// turned into definition rows against a world over all the facts. Prints the
// median and 99th percentile per call for each language; the last line is
// the worst 99th percentile.

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/TolvanSymbols/DefinitionTiming.h"

namespace {

using namespace tolvan::bench;

constexpr int kFiles = 2000;

std::string pythonFile(int i, std::mt19937& random) {
    const int j = static_cast<int>(random() % kFiles);
    const int k = static_cast<int>(random() % kFiles);
    const std::string I = std::to_string(i), J = std::to_string(j), K = std::to_string(k);
    return "from pkg" + std::to_string(j / 100) + ".mod" + J + " import Class" + J + "\n" + "import pkg" +
           std::to_string(k / 100) + ".mod" + K + " as m" + K + "\n\n" + "class Class" + I + "(Class" + J + "):\n" +
           "    def __init__(self):\n        self.helper = Class" + J + "()\n\n" + "    def run" + I +
           "(self, other: Class" + J + "):\n" + "        other.run" + J + "(self)\n        self.helper.run" + J +
           "(None)\n" + "        x = m" + K + ".Class" + K + "()\n        x.run" + K + "(self)\n" +
           "        return super().run" + J + "(other)\n\n" + "def make" + I + "() -> 'Class" + I +
           "':\n    c = Class" + I + "()\n    c.run" + I + "(None)\n    return c\n";
}

std::string shellFile(int i, std::mt19937& random) {
    const int j = (i / 100) * 100 + static_cast<int>(random() % 100);
    const std::string I = std::to_string(i), J = std::to_string(j);
    return "#!/bin/bash\nsource \"$(dirname \"$0\")/script" + J + ".sh\"\nNAME" + I + "=value\n" + "func" + I +
           "() {\n  local v=$NAME" + I + "\n  func" + J + " \"$v\"\n  echo \"$NAME" + J + "\"\n}\n" + "alias run" + I +
           "='func" + I + "'\nfunc" + I + "\nrun" + I + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> names{"identifier", "word", "variable_name"};
    addDefinitionBench(
        "BM_Definitions/python",
        {.packId = "python", .path = groupedPath("pkg", "/mod", ".py"), .source = pythonFile, .nodeTypes = names});
    addDefinitionBench(
        "BM_Definitions/shell",
        {.packId = "bash", .path = groupedPath("dir", "/script", ".sh"), .source = shellFile, .nodeTypes = names});
    return runDefinitionBenches(argc, argv, false);
}
