#include "TolvanDaemon/routes/RemoteGate.h"

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/text/TextLines.h"
#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {

void RemoteGate::recordDone() const {
    if (!log) return;
    log->record({.id = Uuid::random(),
                 .at = Timestamp::now(),
                 .from = from,
                 .action = action,
                 .checkout = checkout,
                 .path = path,
                 .outcome = RemoteGitWrite::Outcome::Done});
}

void RemoteGate::recordFailure(std::exception_ptr error) const {
    RemoteGitWrite entry{.id = Uuid::random(),
                         .at = Timestamp::now(),
                         .from = from,
                         .action = action,
                         .checkout = checkout,
                         .path = path,
                         .outcome = RemoteGitWrite::Outcome::Failed};
    const auto record = [&] {
        // Recording never fails the request.
        if (!log) return;
        try {
            log->record(entry);
        } catch (...) {}
    };
    try {
        std::rethrow_exception(error);
    } catch (const Refusal& refusal) {
        entry.outcome = RemoteGitWrite::Outcome::Refused;
        entry.detail = refusal.message;
        if (refusal.action) entry.action = *refusal.action;
        record();
        throw DaemonError::forbidden(refusal.message);
    } catch (const DaemonError& daemonError) {
        if (daemonError.code() == ErrorCode::Forbidden) {
            entry.outcome = RemoteGitWrite::Outcome::Refused;
            entry.detail = daemonError.message();
        } else {
            entry.detail = firstNonEmptyLine(daemonError.apiError().message);
        }
        record();
        throw;
    } catch (const std::exception& other) {
        entry.detail = std::string(other.what());
        record();
        throw;
    } catch (...) {
        record();
        throw;
    }
}

void RemoteGate::requireRemoteWrites(const DBConnection& connection) {
    if (!connection.remoteWrites) throw Refusal(kConnectionWritesOff);
}

}  // namespace tolvan
