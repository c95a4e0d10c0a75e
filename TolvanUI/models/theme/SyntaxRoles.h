#pragma once
// The colour of each kind of syntax token, shared by the editor and the
// patch views. Pure; any thread.

#include "TolvanCore/text/SyntaxToken.h"
#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan::ui {

PaletteRole syntaxRole(SyntaxToken::Kind kind);

}  // namespace tolvan::ui
