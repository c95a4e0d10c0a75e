#pragma once
// Comparing UTF-8 texts the way people read them: canonical equivalence
// (a precomposed "é" equals "e" with a combining accent) and the order a file
// browser shows names in. Pure; any thread (each thread keeps its own
// collator).

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvan {

// True when the texts are canonically equivalent (equal after NFC).
bool canonicallyEqual(std::string_view a, std::string_view b);

// The NFC form of a text, for hashing consistently with canonicallyEqual.
std::string canonicalForm(std::string_view text);

// Negative, zero or positive as `a` sorts before, with or after `b` in the
// user's locale (the root order under LANG=C): case-insensitive, accents
// significant, runs of digits compared by their numeric value ("Box 2" before
// "Box 10"). The order a file browser shows names in; lists of names sort by
// it.
int localizedStandardCompare(std::string_view a, std::string_view b);

// A byte string whose plain (unsigned, memcmp) order is exactly the order of
// localizedStandardCompare, equal keys for texts that compare equal. Sorting
// a long list by keys made once per text is much faster than comparing the
// texts pair by pair.
std::string localizedStandardSortKey(std::string_view text);

// The same order without the numeric rule: case-insensitive, accents
// significant, digits compared one by one ("Box 10" before "Box 2").
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);

}  // namespace tolvan
