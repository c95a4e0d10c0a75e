#include "TolvanSymbols/packs/PackRow.h"

#include <cstddef>
#include <iterator>

#include "TolvanCore/text/SyntaxLanguage.h"

namespace tolvan {

namespace {

using K = SymbolKind;

// The packs column of every row of the language table, in its order (a
// language without packs has none).
#define TOLVAN_UNPAREN(...) __VA_ARGS__
#define TOLVAN_LANGUAGE(language, name, title, files, highlight, packs) {TOLVAN_UNPAREN packs},
const std::initializer_list<PackRow> kPackRowsByLanguage[] = {
#include "TolvanCore/text/LanguageRows.inc"
};
#undef TOLVAN_LANGUAGE
#undef TOLVAN_UNPAREN

static_assert(std::size(kPackRowsByLanguage) == kAllSyntaxLanguages.size());

}  // namespace

const std::vector<PackRow>& PackRow::all() {
    static const std::vector<PackRow> rows = [] {
        std::vector<PackRow> all;
        for (std::size_t i = 0; i < std::size(kPackRowsByLanguage); ++i)
            for (PackRow row : kPackRowsByLanguage[i]) {
                // A pack that writes no extensions has its language's, so a
                // language of one pack writes them once. The list is a view of
                // the language table's own static array; taken through a named
                // copy, the compiler does not mistake it for a temporary's.
                const PackRow::Names language = syntaxLanguageExtensions(kAllSyntaxLanguages[i]);
                if (row.extensions.size() == 0) row.extensions = language;
                all.push_back(row);
            }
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
