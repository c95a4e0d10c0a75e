#include "TolvanSymbols/packs/PackRow.h"

#include <cstddef>
#include <iterator>

#include "TolvanCore/text/SyntaxLanguage.h"

namespace tolvan {

namespace {

using K = SymbolKind;

// The packs of each row of the pack table.
#define TOLVAN_UNPAREN(...) __VA_ARGS__
#define TOLVAN_PACKS(language, packs) {TOLVAN_UNPAREN packs},
const std::initializer_list<PackRow> kPackRowsByLanguage[] = {
#include "TolvanSymbols/packs/PackRows.inc"
};
#undef TOLVAN_PACKS
#undef TOLVAN_UNPAREN

// The language each row is keyed by: every language once at most and in the
// order of the syntax languages, so that the packs are defined, and tied
// places in the manifest broken, in the language table's order.
#define TOLVAN_PACKS(language, packs) SyntaxLanguage::language,
constexpr SyntaxLanguage kPackLanguages[] = {
#include "TolvanSymbols/packs/PackRows.inc"
};
#undef TOLVAN_PACKS

constexpr bool inLanguageOrder() {
    for (std::size_t i = 1; i < std::size(kPackLanguages); ++i)
        if (kPackLanguages[i - 1] >= kPackLanguages[i]) return false;
    return true;
}
static_assert(inLanguageOrder(), "the pack table's rows follow the language table's order, one row per language");

}  // namespace

const std::vector<PackRow>& PackRow::all() {
    static const std::vector<PackRow> rows = [] {
        std::vector<PackRow> all;
        for (const auto& packs : kPackRowsByLanguage) all.insert(all.end(), packs.begin(), packs.end());
        return all;
    }();
    return rows;
}

const PackRow* PackRow::of(std::string_view id) {
    for (const PackRow& row : all())
        if (row.id == id) return &row;
    return nullptr;
}

}  // namespace tolvan
