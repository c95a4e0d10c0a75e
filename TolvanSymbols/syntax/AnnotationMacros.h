#pragma once
// C is written with macros a parser cannot know: annotations that stand for
// attributes, qualifiers or nothing (`__THROW`, `__wur`, `__init`, `__user`,
// `asmlinkage`, `__attribute__ ((...))`, `__nonnull ((1))`) and lines that
// only alias or export a name defined elsewhere (`libc_hidden_def (f)`,
// `weak_alias (f, g)`, `EXPORT_SYMBOL(f)`). Read as written they break the
// declaration around them and, without a semicolon after them, the
// statements that follow. The parse reads the text with a table of them
// blanked instead, as ctags ignores its list of identifiers: each becomes as
// many spaces, line feeds kept, so every byte offset, row and column is the
// text's own and the names the tree points at are read from the text
// itself. Directives, comments and literals are left as written, and so is
// a name of the table that is called or defined as a function (followed by
// `(` where the table knows it without one) or reached as a member. Two
// more shapes the grammar cannot read are blanked the same way: a macro
// alone in a struct's or union's body (`union { __SOCKADDR_ALLTYPES }`),
// which stands for its members, and the directive lines of a conditional of
// one branch inside parentheses (operands only some builds have), whose
// text then reads as if its condition held. Pure functions.

#include <optional>
#include <string>
#include <string_view>

namespace tolvan::AnnotationMacros {

// Whether the pack id names a grammar whose texts are read blanked.
bool appliesTo(std::string_view packId);

// `text` with the table's macros blanked; none when it holds none.
std::optional<std::string> blanked(std::string_view text);

// Whether `name` is one of the table's macros.
bool names(std::string_view name);

}  // namespace tolvan::AnnotationMacros
