#include "TolvanDaemon/server/ServerStartFailure.h"

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "TolvanCore/text/ExceptionMessage.h"

namespace tolvan {
namespace {

// Asio's errors reach us through Boost's adapter categories, which carry the
// same names as the standard ones.
bool isPosix(const std::error_category& category) {
    const std::string_view name = category.name();
    return category == std::generic_category() || category == std::system_category() || name == "system" ||
           name == "generic";
}

}  // namespace

std::optional<int> posixCode(std::exception_ptr error) {
    if (!error) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const std::system_error& e) {
        if (isPosix(e.code().category()) && e.code().value() != 0) return e.code().value();
    } catch (...) {}
    return std::nullopt;
}

bool isAddressInUse(std::exception_ptr error) { return posixCode(error) == EADDRINUSE; }

ServerStartFailure::ServerStartFailure(std::exception_ptr error, std::int64_t port,
                                       const std::optional<PortHolder>& holder) {
    const std::optional<int> code = posixCode(error);
    if (!code) {
        std::string text = exceptionMessage(error);
        if (text.ends_with('.')) text.pop_back();
        sentence = "Couldn't start the server: " + text + ".";
    } else if (*code == EADDRINUSE && holder) {
        sentence = "Port " + std::to_string(port) + " is in use by " + holder->name + " (pid " +
                   std::to_string(holder->pid) + ").";
        advice = "Quit it, then turn the server on.";
    } else if (*code == EADDRINUSE) {
        sentence = "Port " + std::to_string(port) + " is in use by another app.";
    } else {
        sentence = "Couldn't start the server: " + std::generic_category().message(*code) + " (" +
                   std::to_string(*code) + ").";
    }
}

std::string ServerStartFailure::text() const { return advice ? sentence + "\n" + *advice : sentence; }

}  // namespace tolvan
