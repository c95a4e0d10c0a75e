// Go to definition over every name of a generated 2,000-file project, once
// for Zig and once for Elixir: each file parsed, its facts stated, and then
// every identifier (and, in Elixir, every alias, atom and keyword) resolved
// and turned into definition rows against a world over all the facts.
// Prints the median and 99th percentile per call for each language; the
// last line is the worst 99th percentile.

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/TolvanSymbols/DefinitionTiming.h"

namespace {

using namespace tolvan::bench;

constexpr int kFiles = 2000;

std::string zigFile(int i, std::mt19937& random) {
    const int j = static_cast<int>(random() % kFiles);
    const std::string I = std::to_string(i), J = std::to_string(j);
    return "const std = @import(\"std\");\n"
           "const other = @import(\"../pkg" +
           std::to_string(j / 100) + "/mod" + J +
           ".zig\");\n\n"
           "pub const Thing" +
           I + " = struct {\n    value: u32,\n    next: ?*other.Thing" + J +
           ",\n\n"
           "    pub fn get" +
           I + "(self: *Thing" + I +
           ") u32 {\n        return self.value;\n    }\n\n"
           "    pub fn hop" +
           I + "(self: *Thing" + I +
           ") void {\n"
           "        if (self.next) |n| {\n            _ = n.get" +
           J +
           "();\n        }\n    }\n};\n\n"
           "pub fn make" +
           I + "() Thing" + I +
           " {\n    return .{ .value = 1, .next = null };\n}\n\n"
           "pub fn use" +
           I + "() void {\n    var t = make" + I + "();\n    _ = t.get" + I +
           "();\n"
           "    const o = other.make" +
           J + "();\n    _ = o.value;\n    t.hop" + I + "();\n}\n";
}

std::string elixirFile(int i, std::mt19937& random) {
    const int j = static_cast<int>(random() % kFiles);
    const int k = static_cast<int>(random() % kFiles);
    const std::string I = std::to_string(i), J = std::to_string(j), K = std::to_string(k);
    return "defmodule App.Mod" + I + " do\n  alias App.Mod" + J +
           "\n"
           "  import App.Mod" +
           K + ", only: [helper" + K +
           ": 1]\n"
           "  defstruct [:name, :next]\n  @type t :: %__MODULE__{}\n\n"
           "  @spec load" +
           I + "(term) :: t()\n  def load" + I +
           "(id), do: %__MODULE__{name: id}\n\n"
           "  def run" +
           I + "(id) do\n    item = load" + I +
           "(id)\n    item.name\n"
           "    other = Mod" +
           J + ".load" + J + "(id)\n    other.next\n    helper" + K +
           "(id)\n"
           "    id |> Mod" +
           J + ".run" + J + "()\n    %Mod" + J +
           "{name: id}\n  end\n\n"
           "  def helper" +
           I + "(x), do: x\nend\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> names{"identifier", "alias", "atom", "keyword"};
    addDefinitionBench("BM_Definitions/zig", {.packId = "zig",
                                              .path = groupedPath("src/pkg", "/mod", ".zig"),
                                              .source = zigFile,
                                              .nodeTypes = names,
                                              .keepRegistrations = true});
    addDefinitionBench("BM_Definitions/elixir",
                       {.packId = "elixir",
                        .path = [](int i) { return "lib/app/mod" + std::to_string(i) + ".ex"; },
                        .source = elixirFile,
                        .nodeTypes = names,
                        .keepRegistrations = true});
    return runDefinitionBenches(argc, argv, true);
}
