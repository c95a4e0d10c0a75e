#pragma once
// The gate a change asked by another device passes: a route builds one per
// request, runs the change through it, and every outcome (done, failed or
// refused) ends as one record in the box's log of remote writes. Routes call
// the services directly for this computer (the admin socket); everyone else
// comes through a gate.

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "TolvanDaemon/base/RemoteWriteLog.h"

namespace tolvan {

struct DBConnection;

struct RemoteGate {
    // What a check throws when the gate says no; the run logs it and turns
    // it into forbidden with the same words.
    struct Refusal : std::runtime_error {
        explicit Refusal(std::string message, std::optional<std::string> action = std::nullopt)
            : std::runtime_error(message), message(std::move(message)), action(std::move(action)) {}
        std::string message;
        std::optional<std::string> action;  // replaces the gate's action in the log
    };

    std::shared_ptr<RemoteWriteLog> log;
    std::string from;  // the request's origin
    std::string action;
    std::string checkout;  // the root, checkout or connection the change is about
    std::optional<std::string> path;
    bool trusted = false;

    // Runs `operation` and records its outcome once it returned or failed.
    // Errors are passed on unchanged, but a Refusal leaves as forbidden.
    template <class Operation>
    decltype(auto) run(Operation&& operation) const {
        try {
            decltype(auto) result = std::forward<Operation>(operation)();
            recordDone();
            return result;
        } catch (...) {
            recordFailure(std::current_exception());
        }
    }

    // Runs `operation` when `connection` takes writes from other devices,
    // refuses otherwise; `load` reads the saved connection (its failure is
    // logged as failed). Both under run().
    template <class Load, class Operation>
    decltype(auto) connectionWrite(Load&& load, Operation&& operation) const {
        return run([&]() -> decltype(auto) {
            requireRemoteWrites(std::forward<Load>(load)());
            return std::forward<Operation>(operation)();
        });
    }

    static constexpr const char* kConnectionWritesOff =
        "writes from other devices are off for this connection: on the computer, Edit Connection → Allow Writes "
        "from Other Devices";

private:
    void recordDone() const;
    // Records the failure and throws what the caller must see.
    [[noreturn]] void recordFailure(std::exception_ptr error) const;
    static void requireRemoteWrites(const DBConnection& connection);
};

}  // namespace tolvan
