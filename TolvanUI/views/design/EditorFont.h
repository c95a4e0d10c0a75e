#pragma once
// The one fixed-pitch font of every code and data view: a spec (family and
// size) and a style resolved into a QFont, with the family's upright face
// when it lacks the style. A family this system lacks shows as the system's
// fixed font. Ligatures are off, so "->" stays two characters. Resolved
// fonts are cached for the process. Any thread.

#include <QFont>
#include <QStringList>

#include "TolvanUI/models/theme/EditorFontChoices.h"

namespace tolvan::ui {

class EditorFont {
public:
    static QFont font(const EditorFontChoices& spec, EditorFontStyle style = EditorFontStyle::Regular);
    // The installed fixed-pitch families Settings offers after the built-in ones.
    static QStringList installedFamilies();
    // A size in design points as a QFont point size, so 13 draws 13 pixels tall.
    static double pointSize(double size);
};

}  // namespace tolvan::ui
