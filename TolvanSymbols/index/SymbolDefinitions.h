#pragma once
// Go to definition over one root's symbol table: first through the language
// at the asked position when the file's bytes are given, else by the name,
// ranked for where the lookup starts. Reads the table it is given and leaves
// it as it is; any thread that holds the table.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanSymbols/facts/Resolution.h"

namespace tolvan {

class SymbolLanguages;
class SymbolTable;

class SymbolDefinitions {
public:
    static std::vector<SymbolHit> lookup(const SymbolTable& table, std::string_view root, std::string_view name,
                                         const SymbolContext& context, const std::optional<std::string>& text,
                                         const SymbolLanguages& languages);
    // The language step alone; none when any piece is missing or the
    // language places nothing the table holds, empty when it places the
    // declaration outside the project.
    static std::optional<std::vector<SymbolHit>> definitions(const SymbolTable& table, std::string_view root,
                                                             std::string_view name, const SymbolContext& context,
                                                             std::string_view text, const SymbolLanguages& languages);
    // Column and signature of a definition row the table holds no symbol for,
    // read from the file's line.
    static std::optional<std::pair<std::int64_t, std::string>> lineSummary(const SymbolTable& table,
                                                                           const Definition& row);
};

// The byte offset of a 1-based line and a column in UTF-16 units of UTF-8
// text; none when a line feed or the end comes first.
std::optional<std::size_t> byteOffset(std::string_view text, std::int64_t line, std::int64_t column);

}  // namespace tolvan
