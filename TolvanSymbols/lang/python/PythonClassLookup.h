#pragma once
// The classes a Python type reference stands for (following type aliases),
// their resolution orders (C3, with a depth-first fallback for inconsistent
// hierarchies) and the members of a name found along those orders, asked of
// the root's symbol world. Answers are kept in a per-tree cache; one tree is
// used by one caller at a time, so the cache has no lock.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"

namespace tolvan {

class SymbolWorld;

struct PythonClassCache {
    std::unordered_map<TypeRef, std::vector<DeclaredType>> classes;
    std::map<std::string, std::vector<DeclaredType>> orders;  // by declaration key
};

class PythonClassLookup {
public:
    static constexpr int kMaxAliasDepth = 8;
    static constexpr int kMaxOrderDepth = 12;

    using MemberHit = std::pair<DeclaredType, MemberFacts>;

    PythonClassLookup(const SymbolWorld& world, PythonClassCache& cache) : world_(world), cache_(cache) {}

    // "path#line": one key per declared class.
    static std::string key(const DeclaredType& type);

    // Through the cache.
    const std::vector<DeclaredType>& classes(const TypeRef& ref);
    std::vector<DeclaredType> computeClasses(const TypeRef& ref, int depth);
    bool denotesClass(const TypeRef& ref) { return !classes(ref).empty(); }
    const SymbolWorld& world() const { return world_; }

    // Each class appears once in an order, even when bases name each other.
    std::vector<DeclaredType> resolutionOrder(const DeclaredType& type, int depth,
                                              const std::set<std::string>& visiting);
    std::vector<DeclaredType> linearize(const DeclaredType& type, const std::string& key, int depth,
                                        const std::set<std::string>& visiting);

    // The members called `name` of the first class along each order that
    // declares one; lineless members only with `includeUnlined`.
    std::vector<MemberHit> members(std::string_view name, const std::vector<TypeRef>& types, bool skippingOwn,
                                   bool includeUnlined);

    // A name that re-exports another (`from .text import slugify` in a
    // package's __init__) is declared as a type whose only super is the name
    // it imports; a chain of them ends at the name that is no such re-export.
    TypeRef throughReexports(TypeRef ref) const;
    // The functions and variables called `ref.name` that the files of
    // `ref`'s module itself define (its file or its package's __init__),
    // each with its file.
    std::vector<std::pair<std::string, MemberFacts>> moduleFunctions(const TypeRef& ref) const;
    // What a call of the module function `ref` returns, as its definition
    // declares; empty when no such function is known.
    std::vector<TypeRef> functionReturns(const TypeRef& ref) const;

private:
    const std::vector<DeclaredType>& classesAt(const TypeRef& ref, int depth);

    const SymbolWorld& world_;
    PythonClassCache& cache_;
};

}  // namespace tolvan
