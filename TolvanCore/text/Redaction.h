#pragma once
// Hides credentials in texts that leave the box for a coding agent, and tells
// whether a key or column name looks like the name of a secret. Only values
// are replaced: the names around them stay, so an agent still sees that a
// secret was there. Pure functions over a rule list built once per process;
// any thread.

#include <string>
#include <string_view>

namespace tolvan::Redaction {

// Takes the place of every hidden value.
inline constexpr std::string_view marker = "[redacted]";

// The UTF-8 text with every value matched by the nine rules replaced by the
// marker; a text with nothing to hide comes back byte for byte.
std::string redact(std::string_view text);

// Whether a key or column name (UTF-8) names a secret: apiKey, DB_PASSWORD,
// userSalt yes; passport, author, salted no.
bool isSecretName(std::string_view name);

}  // namespace tolvan::Redaction
