#pragma once
// What a connections bundle holds of the passwords: none, sealed with a
// passphrase, or in clear. Strict on the wire: an unknown mode fails.

#include <array>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class PasswordExport { None, Encrypted, Plain };

inline constexpr std::array<PasswordExport, 3> kAllPasswordExports = {PasswordExport::None, PasswordExport::Encrypted,
                                                                      PasswordExport::Plain};

// "none", "encrypted", "plain".
std::string_view rawText(PasswordExport mode);

void to_json(nlohmann::json& j, const PasswordExport& v);
void from_json(const nlohmann::json& j, PasswordExport& v);

}  // namespace tolvan
