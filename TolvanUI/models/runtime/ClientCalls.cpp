/*
 * Splits a whole client into its areas for the calls, and sorts exceptions into two errors:
 * unreachable for transport and system errors, internal for the rest.
 */
#include "TolvanUI/models/runtime/ClientCalls.h"

#include <system_error>

#include "TolvanCore/client/HttpTransport.h"
#include "TolvanCore/text/ExceptionMessage.h"

namespace tolvan::ui {

ClientCalls::ClientCalls(const std::shared_ptr<TolvanClient>& client, std::shared_ptr<ClientExecutor> executor)
    : ClientCalls(ClientAreas::of(client), std::move(executor)) {}

APIError ClientCalls::describeException(std::exception_ptr exception) {
    try {
        // Rethrowing lets the catch clauses pick by type; the pointer must not be null.
        std::rethrow_exception(exception);
    } catch (const TransportError&) {
        return APIError(std::string(unreachableCode), kUnreachableMessage);
    } catch (const std::system_error&) {
        return APIError(std::string(unreachableCode), kUnreachableMessage);
    } catch (...) {
        return APIError(std::string(internalCode),
                        exceptionMessage(std::current_exception(), "The call failed for an unknown reason."));
    }
}

}  // namespace tolvan::ui
