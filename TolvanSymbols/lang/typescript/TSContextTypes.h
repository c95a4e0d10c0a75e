#pragma once
// The types a callback's parameters take from where the callback is written,
// read when a question asks about such a parameter rather than recorded in
// the facts: a function given as a property of an object literal passed to
// a call (`createApi({ endpoints: (build) => ... })`, `createSlice({
// extraReducers(builder) {} })`) takes them from the declared type of the
// callee's parameter and that type's member of the key; one passed straight
// to a call (`router.on('/', (ctx) => ...)`) from the callee's parameter's
// function type or named type of call signatures. The declarations are read
// from the files that hold them, parsed on first use and kept while their
// bytes on disk stay the same. Thread-safe: one such reading at a time.

#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class TSTyper;
struct TSNames;

namespace TSContextTypes {

// The types of the parameter of an unannotated function, bound at `name`,
// that the callee the function is given to declares for it; empty where the
// binding is no such parameter or nothing declares a named type for it.
std::vector<TypeRef> parameterTypes(const SyntaxNode& name, const TSNames& names, const TSTyper& typer, int depth);

// What a call of a value returns where its callee is a module-level
// constant whose type has call signatures (`const createApi =
// buildCreateApi(...)`, typed by what that call returns): those signatures'
// return types, read from the files that declare them.
std::vector<TypeRef> callResult(const SyntaxNode& call, const TSNames& names, const TSTyper& typer, int depth);

}  // namespace TSContextTypes
}  // namespace tolvan
