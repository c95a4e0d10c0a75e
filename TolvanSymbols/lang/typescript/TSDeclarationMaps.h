#pragma once
// Declaration files a build made with declaration maps (`x.d.ts.map`,
// source map version 3 beside `x.d.ts`) stand for the sources they were
// made from: a declaration found in the built file is shown where the map
// places it in the source, as the language server shows it. A map is only
// followed to a file that exists inside the root (never out of it, nor into
// node_modules); a missing, malformed or outside source leaves the
// declaration file's place. Maps are read from disk and kept per file and
// modification date in a process-wide cache behind its own lock; thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/Resolution.h"

namespace tolvan {

namespace TSDeclarationMaps {

// One mapping of a generated line: where its column came from. Lines and
// columns count from 0, as the map writes them.
struct Segment {
    std::int64_t column = 0;
    std::int64_t source = 0;
    std::int64_t sourceLine = 0;
    std::int64_t sourceColumn = 0;
    bool operator==(const Segment&) const = default;
};

// The "mappings" text decoded, one list per generated line; segments that
// name no source are left out. None when the text is malformed (a letter
// outside base64, a value cut short, a source, line or column below 0).
std::optional<std::vector<std::vector<Segment>>> decode(std::string_view mappings);

// Whether `file` is a declaration file (.d.ts, .d.mts, .d.cts).
bool isDeclarationFile(std::string_view file);

// The source file inside `root` (absolute) that the map of the root-relative
// declaration file `file` names first; none without one.
std::optional<std::string> firstSource(const std::string& root, const std::string& file);

// The declaration `row` moved to the source its declaration file's map places
// it in: the position of the row's name on its line (its first whole word,
// else the line's first letter) is mapped as the language's server maps it,
// to the mapping there or the next one. None: not a declaration file, no
// usable map, or its source is missing or outside the root.
std::optional<Definition> inSource(const std::string& root, const Definition& row);

}  // namespace TSDeclarationMaps
}  // namespace tolvan
