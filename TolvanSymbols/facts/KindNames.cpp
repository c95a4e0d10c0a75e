/*
 * Translates symbol and registration kinds to the text stored for them and back. Both directions
 * of a pair search the same table, so a name that was written reads back as the kind it came from.
 */
#include "TolvanSymbols/facts/KindNames.h"

#include "TolvanCore/json/EnumNames.h"
#include "TolvanSymbols/facts/FileFacts.h"

namespace tolvan {
namespace {

// Stored facts hold these strings, so renaming one makes facts written earlier fail to read.
constexpr EnumName<SymbolKind> kFactSymbolKindNames[] = {
    {SymbolKind::Class, "class"},       {SymbolKind::Interface, "interface"}, {SymbolKind::Trait, "trait"},
    {SymbolKind::Enum, "enum"},         {SymbolKind::Function, "function"},   {SymbolKind::Method, "method"},
    {SymbolKind::Property, "property"}, {SymbolKind::Constant, "constant"},   {SymbolKind::Type, "type"},
};

constexpr EnumName<RegistrationKind> kRegistrationKindNames[] = {
    {RegistrationKind::Tag, "tag"},
    {RegistrationKind::Views, "views"},
};

}  // namespace

std::string_view symbolKindName(SymbolKind kind) { return enumToName(kind, kFactSymbolKindNames); }
std::optional<SymbolKind> symbolKindNamed(std::string_view name) { return enumFromName(name, kFactSymbolKindNames); }

std::string_view registrationKindName(RegistrationKind kind) { return enumToName(kind, kRegistrationKindNames); }
std::optional<RegistrationKind> registrationKindNamed(std::string_view name) {
    return enumFromName(name, kRegistrationKindNames);
}

}  // namespace tolvan
