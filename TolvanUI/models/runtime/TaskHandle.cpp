/*
 * Logs the text of an exception caught by TaskHandle::run as a warning.
 */
#include "TolvanUI/models/runtime/TaskHandle.h"

#include <QDebug>

namespace tolvan::ui::detail {

void reportEscapedException(const char* what) { qWarning("a background task ended with an exception: %s", what); }

}  // namespace tolvan::ui::detail
