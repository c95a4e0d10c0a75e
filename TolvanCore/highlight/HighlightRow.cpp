#include "TolvanCore/highlight/HighlightRow.h"

namespace tolvan {

namespace {

// The highlight part of every row, in the order of the syntax languages.
#define TOLVAN_UNPAREN(...) __VA_ARGS__
#define TOLVAN_LANGUAGE(language, name, title, files, highlight, packs) {TOLVAN_UNPAREN highlight},
const HighlightRow kHighlightRows[] = {
#include "TolvanCore/text/LanguageRows.inc"
};
#undef TOLVAN_LANGUAGE
#undef TOLVAN_UNPAREN

static_assert(std::size(kHighlightRows) == kAllSyntaxLanguages.size());

}  // namespace

const HighlightRow& HighlightRow::of(SyntaxLanguage language) {
    return kHighlightRows[static_cast<std::size_t>(language)];
}

}  // namespace tolvan
