// The window model's language activity line.

#include "TolvanUI/models/app/AppModel.h"

#include "TolvanUI/models/languages/LanguageAnswers.h"

namespace tolvan::ui {

std::optional<IndexActivity> AppModel::indexActivity() const { return LanguageAnswers::languageStatus(*languages_); }

}  // namespace tolvan::ui
