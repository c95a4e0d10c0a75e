#pragma once
// Facts of framework conventions in TypeScript and JavaScript: component
// options objects become a "(component)" type, defineStore calls a type named
// after their variable, and Component selectors, component registration calls,
// custom element definitions and GlobalComponents entries register tags.
// Pure functions of the tree and the file's names record.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

struct TSNames;

namespace TSFrameworkFacts {

// An object literal that a component factory, new Vue or a default export
// receives, with at least one of the options a component has.
bool isComponentOptions(const SyntaxNode& object);
TypeFacts componentType(const SyntaxNode& object, const TSNames& names);
std::optional<TypeFacts> storeType(const SyntaxNode& declarator, const TSNames& names);
// The declared type of one local of a setup store.
std::vector<TypeRef> storeLocalType(const SyntaxNode& declarator, const TSNames& names);
std::vector<Registration> decoratorRegistrations(const SyntaxNode& declaration, const TSNames& names);
std::vector<Registration> globalComponentRegistrations(const SyntaxNode& interface, const TSNames& names);
std::optional<Registration> callRegistration(const SyntaxNode& call, const TSNames& names);
// The member of a module's "(module)" type that holds the types of the props
// a component (a module-level function named with a capital) declares for
// its first parameter; its attributes in a JSX element are their members.
std::string propsMemberName(std::string_view component);
// The interface of the JSX namespace whose members are the intrinsic
// elements; a props type that joins it holds it among its types.
inline constexpr std::string_view kJSXIntrinsicElements = "IntrinsicElements";
// That member for `function` (a function declaration, or the function a
// module-level constant holds) named `name`, when its first parameter is
// annotated with a named type.
void addPropsFacts(const SyntaxNode& function, const std::string& name, const TSNames& names,
                   std::vector<MemberFacts>& module);
// The member of "(module)" that says a component (a module-level constant
// named with a capital) is made by a package it imports by its bare name
// (`React.forwardRef(...)`, `Primitive.Trigger`): its type is that package's
// module. Where the root holds none of it, the language cannot read the
// component's props.
std::string madeByMemberName(std::string_view component);
void addMadeByFacts(const SyntaxNode& value, const std::string& name, const TSNames& names,
                    std::vector<MemberFacts>& module);

}  // namespace TSFrameworkFacts
}  // namespace tolvan
