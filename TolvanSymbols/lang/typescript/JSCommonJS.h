#pragma once
// CommonJS exports as a JavaScript file writes them: `exports.x = ...`,
// `module.exports.x = ...` and `module.exports = ...`. Going to the
// definition of the export's name (or of `exports` or `module` in it) leads
// to what the statement exports: the declaration of an identifier it
// assigns, else the assignment itself. A module's member read through
// `exports.x` or `require('./m').x` is that module's export.

#include <optional>
#include <string>

#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan::JSCommonJS {

// What a name inside an export assignment stands for: the identifier the
// statement assigns (to be resolved as a value), else the node that names
// the export, whose own line is the answer.
struct ExportSite {
    std::optional<SyntaxNode> assigned;
    SyntaxNode self;
    // `module.exports = { a, b }` of shorthands alone (or of nothing) exports
    // each name as it is and declares no export of its own: the module itself
    // is what `module` and `exports` stand for there.
    bool wholeModule = false;
};

// `node` is an identifier or property name; none when it is not the
// `exports`, `module` or exported name of an export assignment.
std::optional<ExportSite> exportSite(const SyntaxNode& node);

// Whether `node` is a property name read from the file's own `exports` (or
// `module.exports`) object.
bool readsOwnExports(const SyntaxNode& node);

// Whether `node` is the `exports` of a `module.exports(...)` call: the
// module calling what it exports whole.
bool callsOwnExports(const SyntaxNode& node);

// The specifier of the `require('...')` call whose result `node` (a
// property name) is read from; none otherwise.
std::optional<std::string> requiredModuleOf(const SyntaxNode& node);

}  // namespace tolvan::JSCommonJS
