#pragma once
// Members a JavaScript function gives a value of its own, where no declared
// type holds them: properties assigned one by one onto a local object
// literal or a local function (`opts.cache = ...`, `router.params = ...`,
// the first assignment declares them), the keys of the object literal a
// function of this file returns (`return { short, long }`) for a variable
// that holds the function's result, and the keys of an object type literal
// a doc comment gives a parameter, variable or result (`{ error: boolean }`).

#include <cstdint>
#include <optional>

#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan::JSLocalMembers {

// The line of this file where the property name `node` of `x.name` is
// declared this way; none when `x` is no such value of this file.
std::optional<std::int64_t> declarationLine(const SyntaxNode& node);

// For `this.name` inside a function given to an object's property
// (`res.send = function () { ... }`), the line of the function's own first
// `this.name = ...`: each such function declares the members it assigns.
std::optional<std::int64_t> ownThisLine(const SyntaxNode& node);

}  // namespace tolvan::JSLocalMembers
