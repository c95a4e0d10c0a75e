#pragma once
// The definition source a file card gives its code editor: the window's
// box, the card's root and path, opening answers in this window, and the
// notice for a file whose language has no installed pack (said in the
// window's banner, with an offer to install the pack). Holds the window and
// the card weakly. GUI thread only.

#include <optional>
#include <string>

#include <QString>

#include "TolvanUI/models/definitions/DefinitionSource.h"

namespace tolvan::ui {

class AppModel;
class FileCardModel;

namespace DefinitionCardSource {

DefinitionSource make(AppModel& app, FileCardModel& card);
// The lower-cased extension of `path` when the root's symbol index reports
// it as lacking a pack; none for plain, image and extensionless files.
std::optional<std::string> missingLanguage(const AppModel& app, const std::string& root, const std::string& path);
// Shows `text` in the window's banner; for the missing-pack notice, also
// offers to install the pack the box lists for that extension.
void sayNotice(AppModel& app, const QString& text, const std::optional<std::string>& missing);

}  // namespace DefinitionCardSource

}  // namespace tolvan::ui
