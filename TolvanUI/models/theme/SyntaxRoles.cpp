/*
 * Maps the kind of a syntax token to a palette role; the choice between light and dark is left to
 * PaletteColors::value().
 */
#include "TolvanUI/models/theme/SyntaxRoles.h"

namespace tolvan::ui {

PaletteRole syntaxRole(SyntaxToken::Kind kind) {
    // There is no default label, so compilers that warn about unhandled enumerators can point out
    // a new kind.
    switch (kind) {
        case SyntaxToken::Kind::Keyword: return PaletteRole::SyntaxKeyword;
        case SyntaxToken::Kind::String: return PaletteRole::SyntaxString;
        case SyntaxToken::Kind::Comment: return PaletteRole::SyntaxComment;
        case SyntaxToken::Kind::Number: return PaletteRole::SyntaxNumber;
        case SyntaxToken::Kind::Function: return PaletteRole::SyntaxFunction;
        case SyntaxToken::Kind::Variable:
        case SyntaxToken::Kind::Tag: return PaletteRole::SyntaxVariable;
        case SyntaxToken::Kind::Type:
        case SyntaxToken::Kind::Attribute: return PaletteRole::SyntaxType;
    }
    // Reached only by a value outside the cases above.
    return PaletteRole::Ink;
}

}  // namespace tolvan::ui
