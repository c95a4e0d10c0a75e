#pragma once
// A language pack as its language's row of the language table
// (TolvanCore/text/LanguageRows.inc, its packs column) writes it: its
// manifest entry, its grammar's pin, how its files parse, its declaration
// tables, the `#!` programs of its scripts, the class of its resolver and its
// template rule set. The manifest and the pack definitions are filled from
// these rows. Constants, read-only after static initialisation.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "TolvanCore/symbols/SymbolKind.h"
#include "TolvanSymbols/packs/LanguagePack.h"

namespace tolvan {

struct PackRow {
    using Names = std::initializer_list<std::string_view>;
    struct Kind {
        std::string_view node;
        SymbolKind kind;
    };
    struct Field {
        std::string_view node;
        std::string_view field;  // "" none
    };
    struct Variant {
        std::string_view node;
        std::initializer_list<Kind> kinds;  // by the text of the node's variant field
    };
    // Where a grammar pack's grammar comes from: the npm package, its version
    // and the folder of its C sources in it, and the release its built object
    // is pinned to. Read, from its one line of the table, by CMake (which
    // builds one object per pack from it and pins the manifest to the objects
    // made) and by scripts/fetch-grammars.
    struct Grammar {
        std::string_view package;  // "" for a pack without a grammar of its own
        std::string_view version;
        std::string_view folder;
        std::string_view repository;
        std::string_view tag;
    };

    std::string_view id;
    std::string_view name;
    Names extensions;  // none written: its language's
    std::string_view bundle;
    Names queries;
    Names requirements;
    std::string_view license;
    int listed = 0;  // the manifest lists its packs by this number, ties in row order
    PackSource source = PackSource::Grammar;
    Grammar grammar;
    std::string_view ts;
    std::string_view js;
    std::string_view tablesOf;  // the pack whose declaration tables and resolver this one has
    std::initializer_list<Kind> kinds;
    std::initializer_list<Variant> variants;
    std::initializer_list<Field> containers;
    std::initializer_list<Field> receivers;
    Names functions;
    Names heritage;
    bool methodFields = false;
    // Suggested only with a quorum of the project's code files: a few scripts
    // beside real code do not make a project of the language.
    bool quorum = false;
    // The programs a "#!" line runs (also through env) that make a file
    // without an extension one of this pack's.
    Names interpreters;
    std::string_view resolver;   // the class of its reference resolver; "" none
    std::string_view templates;  // the template rule set its files are read with ("" none)

    // Every pack of every language, in the language table's order.
    static const std::vector<PackRow>& all();
    static const PackRow* of(std::string_view id);
};

}  // namespace tolvan
