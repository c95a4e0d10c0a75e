#pragma once
// The text names of symbol and registration kinds as the facts and the symbol
// index file store them. Unlike the wire's tolerant symbol kind, these readers
// refuse a name that is not a case: stored facts with an unknown kind are
// damaged, not newer.

#include <optional>
#include <string_view>

#include "TolvanCore/symbols/SymbolKind.h"

namespace tolvan {

enum class RegistrationKind;

std::string_view symbolKindName(SymbolKind kind);
std::optional<SymbolKind> symbolKindNamed(std::string_view name);  // exact, case-sensitive

std::string_view registrationKindName(RegistrationKind kind);
std::optional<RegistrationKind> registrationKindNamed(std::string_view name);

}  // namespace tolvan
