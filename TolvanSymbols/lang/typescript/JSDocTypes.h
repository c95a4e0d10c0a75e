#pragma once
// The types a JavaScript file writes in its doc comments, where the
// language has no annotations: `@param {T} name` for a parameter,
// `@type {T}` for a variable, `@returns {T}` for a function's result, and
// `@typedef {import('./m').T} Name`, which names another module's type in
// this file, and `@typedef {Object} Name` with its `@property` lines. Only plain names, unions of them and import types
// count; arrays, maps, records and the primitive types name no declared type.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

struct TSNames;

namespace JSDocTypes {

// One declared type a type text names: a name as the file sees it, or the
// member of another module (`import('./m').T`).
struct Named {
    std::string name;
    std::optional<std::string> specifier;
};

// The doc comment (/** ... */) written right before the declaration that
// holds `node`: a function, method, variable statement or property.
std::optional<SyntaxNode> docComment(const SyntaxNode& node);

// The type text of `@param {T} name` (or `[name]`, `[name=value]`) in a
// comment, and of a tag's `{T}` (`@type`, `@returns`, `@return`).
std::optional<std::string> paramType(std::string_view comment, std::string_view name);
std::optional<std::string> tagType(std::string_view comment, std::string_view tag);

// Each `@typedef {import('spec').Member} Name` of a comment.
struct Typedef {
    std::string name;
    std::string specifier;
    std::string member;
};
std::vector<Typedef> importTypedefs(std::string_view comment);

// Each `@typedef {Object} Name` of a comment, with the `@property {T} name`
// lines after it: an object type the file declares, as its facts.
std::vector<TypeFacts> objectTypedefs(const SyntaxNode& comment, const TSNames& names);

// The declared types a type text names.
std::vector<Named> namedTypes(std::string_view type);

// The type text a doc comment gives a function's parameter (`name` is the
// identifier the parameter binds) or a variable (`name` is its declarator's
// name).
std::optional<std::string> declaredTypeText(const SyntaxNode& name);

// The element type text of the array a callback's first parameter, bound
// at `name`, walks (`this.options.find((option) => ...)`), where the doc
// comment of the array's variable or of the `this.options = ...` its class
// assigns types it as an array (`T[]`, `Array<T>`).
std::optional<std::string> arrayCallbackElementText(const SyntaxNode& name);

// The type text a function's doc comment gives its result.
std::optional<std::string> returnTypeText(const SyntaxNode& function);

// The line of `key` where the doc comment types a parameter or variable
// (`name` as for declaredTypeText), or a function's result, as an object
// type literal (`{ error: boolean }`): that key is the member's declaration.
std::optional<std::int64_t> declaredKeyLine(const SyntaxNode& name, std::string_view key);
std::optional<std::int64_t> returnedKeyLine(const SyntaxNode& function, std::string_view key);

// The types a function's doc comment says it returns, as the file sees them.
std::vector<TypeRef> returnTypes(const SyntaxNode& function, const TSNames& names);

}  // namespace JSDocTypes
}  // namespace tolvan
