#pragma once
// The built-in wordmark outline: its path data, as scripts/wordmark-outline
// makes it, and that outline read once per process by BrandPath's reader.
// Pure; any thread.

#include <vector>

#include <QString>

#include "TolvanUI/models/theme/BrandPath.h"

namespace tolvan::ui {

class BrandOutline {
public:
    static const QString& wordmarkData();
    // Read once per process, then shared.
    static const std::vector<BrandPathOp>& wordmark();
};

}  // namespace tolvan::ui
