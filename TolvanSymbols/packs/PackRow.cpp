#include "TolvanSymbols/packs/PackRow.h"

namespace tolvan {

namespace {

using K = SymbolKind;

// The packs of each row, in the order of the syntax languages.
#define TOLVAN_UNPAREN(...) __VA_ARGS__
#define TOLVAN_LANGUAGE(language, name, title, files, highlight, packs) {TOLVAN_UNPAREN packs},
const std::initializer_list<PackRow> kPackRowsByLanguage[] = {
#include "TolvanCore/text/LanguageRows.inc"
};
#undef TOLVAN_LANGUAGE
#undef TOLVAN_UNPAREN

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
