#pragma once
// Chords that can never be assigned: those the Linux desktop takes for itself
// and those fixed in the desktop program. Both tables are built once on first
// use and read-only afterwards, so any thread may read them.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TolvanCore/workspace/KeyChord.h"

namespace tolvan {

struct KeyReserved {
    using Table = std::vector<std::pair<KeyChord, std::string>>;  // chord, short name for messages

    static const Table& system();
    static const Table& fixed();

    // Why the chord cannot be assigned, as a sentence; none when it can.
    static std::optional<std::string> problem(const KeyChord& chord);
};

}  // namespace tolvan
