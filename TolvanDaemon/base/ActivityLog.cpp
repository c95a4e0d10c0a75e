#include "TolvanDaemon/base/ActivityLog.h"

#include "TolvanCore/text/Redaction.h"

namespace tolvan {

// Redacted first: some secrets (PEM blocks) are found by their line breaks.
std::string safeLogText(std::string_view text) { return asOneLine(Redaction::redact(text)); }

}  // namespace tolvan
