#pragma once
// TypeScript ends a type at a line break before a `<`, so a generic call
// signature written on its own line (`<T>(value: T): Box<T>` under a member
// whose type ends the line above) starts a member of its own; the grammar
// reads the `<` as type arguments of the type above and loses the rest of
// the body in an error. Such a line gets a `;` in place of its first blank,
// so the reading separates the members as the language does; offsets, rows
// and columns stay where they were. Pure functions.

#include <optional>
#include <string>
#include <string_view>

namespace tolvan::SignatureLines {

// Whether the pack id names a grammar these lines apply to.
bool appliesTo(std::string_view packId);

// `text` with each such line separated from the one above; none when no
// line needs it.
std::optional<std::string> separated(std::string_view text);

}  // namespace tolvan::SignatureLines
