// The language packs as the symbol machinery uses them, made from the rows
// of the language table (TolvanCore/text/LanguageRows.inc): the
// manifest's name and extensions, the tags queries, the declaration tables
// and each pack's resolver and template rules.

#include <iostream>

#include "TolvanSymbols/lang/PackResolvers.h"
#include "TolvanSymbols/lang/templates/TemplateRules.h"
#include "TolvanSymbols/lang/walks/BraceFocus.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "TolvanSymbols/packs/PackRow.h"
#include "TolvanSymbols/packs/QueryFiles.h"
#include "TolvanSymbols/packs/SymbolResources.h"

namespace tolvan {
namespace {

std::map<std::string, SymbolKind> packKindTable(std::initializer_list<PackRow::Kind> kinds) {
    std::map<std::string, SymbolKind> table;
    for (const PackRow::Kind& k : kinds) table.emplace(k.node, k.kind);
    return table;
}

std::map<std::string, std::string> packFieldTable(std::initializer_list<PackRow::Field> fields) {
    std::map<std::string, std::string> table;
    for (const PackRow::Field& f : fields) table.emplace(f.node, f.field);
    return table;
}

LanguagePack definition(const PackRow& row, const QueryFiles& queries) {
    LanguagePack p;
    p.id = row.id;
    const PackManifestEntry* entry = PackManifest::entry(p.id);
    p.name = entry != nullptr ? entry->name : p.id;
    if (entry != nullptr) p.extensions = entry->extensions;
    p.source = row.source;
    p.ts = row.ts;
    p.js = row.js;
    if (p.source == PackSource::Grammar && entry != nullptr) {
        QueryTexts texts = queries.texts(*entry);
        p.tagsQuery = std::move(texts.tags);
        p.extraQuery = std::move(texts.extra);
    }

    const PackRow* tablesOf = row.tablesOf.empty() ? &row : PackRow::of(row.tablesOf);
    const PackRow& tables = tablesOf != nullptr ? *tablesOf : row;
    p.kinds = packKindTable(tables.kinds);
    for (const PackRow::Variant& v : tables.variants) p.variants.emplace(v.node, packKindTable(v.kinds));
    p.containers = packFieldTable(tables.containers);
    p.receivers = packFieldTable(tables.receivers);
    p.functions = {tables.functions.begin(), tables.functions.end()};
    p.heritage = {tables.heritage.begin(), tables.heritage.end()};
    p.methodFields = tables.methodFields;
    if (!tables.resolver.empty()) p.references = packResolver(tables.resolver);
    // The scopes of a language no resolver reads are read from its tree alone.
    else if (BraceFocus::languageOf(p.id)) p.focusedTree = &BraceFocus::tree;
    p.templates = TemplateRuleSets::forPack(p.id);
    return p;
}

}  // namespace

std::vector<LanguagePack> packDefinitions() {
    const QueryFiles queries(SymbolResources::queryBundle(), std::cerr);
    std::vector<LanguagePack> packs;
    for (const PackRow& row : PackRow::all()) packs.push_back(definition(row, queries));
    return packs;
}

}  // namespace tolvan
