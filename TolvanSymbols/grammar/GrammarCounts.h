#pragma once
// Process-wide counts per pack id of the live grammars loaded from files and
// of their parsers (the spare one, the idle ones and those lent out); the
// storage view reads them. Its lock is taken last: nothing else is locked
// while it is held.

#include <cstdint>
#include <string>

namespace tolvan {

struct GrammarCount {
    std::int64_t grammars = 0;
    std::int64_t instances = 0;
    bool operator==(const GrammarCount&) const = default;
};

class GrammarCounts {
public:
    // Adds both deltas; an id whose two counts reach 0 has no entry.
    static void adjust(const std::string& id, std::int64_t grammars, std::int64_t instances);
    static GrammarCount of(const std::string& id);
    static std::int64_t instances(const std::string& id) { return of(id).instances; }
};

}  // namespace tolvan
