/*
 * Answers from its arguments alone, except demoDetailsPresent, which looks at the process
 * environment on each call.
 */
#include "TolvanUI/models/banners/BannerRules.h"

#include <QtGlobal>

#include "TolvanUI/models/scope/BannerAction.h"

namespace tolvan::ui {

bool BannerRules::actionCounts(const std::optional<QString>& banner, const std::optional<BannerAction>& action) {
    // Compares the text only: an action whose message is "Saved" also counts under a later banner
    // that reads "Saved".
    return banner && action && QString::fromStdString(action->message) == *banner;
}

bool BannerRules::startsExpanded(bool demoDetailsPresent, bool hasDetails) { return demoDetailsPresent && hasDetails; }

bool BannerRules::demoDetailsPresent() { return qEnvironmentVariableIsSet("TOLVAN_DEMO_ERROR_DETAILS"); }

QString BannerRules::detailsButtonTitle(bool expanded) {
    return expanded ? QStringLiteral("Hide Details") : QStringLiteral("Details");
}

}  // namespace tolvan::ui
