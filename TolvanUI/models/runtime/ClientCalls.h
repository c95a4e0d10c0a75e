#pragma once
// How models call the box: a client and the executor its calls run on.
//
// Inside a coroutine, name the lambda before the co_await when it captures
// anything with a destructor (a string, a record):
//
//   auto read = [id](TolvanClient& c) { return c.investigation(id); };
//   auto answer = co_await calls.run(std::move(read));
//
// g++ 12 destroys a lambda or an aggregate built inside a co_await
// expression twice; the check cmake/check-co-await-temporaries finds
// such lambdas in the desktop's sources.
//
// The call never throws: an APIError comes back as the error, a failed
// transport as "unreachable" ("Cannot reach the box."), anything else as
// "internal". Copyable; copies share the client and the executor.
// GUI thread only; the lambda runs wherever the executor runs it and must
// capture values, never a model.
//
// The client is only named here: a source whose lambdas call it includes
// "TolvanCore/client/TolvanClient.h" itself, so a header that holds calls
// does not pull every area's wire table into each source that includes it.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <QCoroTask>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanUI/models/runtime/ClientExecutor.h"

namespace tolvan {
class TolvanClient;
}

namespace tolvan::ui {

class ClientCalls {
public:
    // An answer of a call returning void.
    struct Done {
        bool operator==(const Done&) const = default;
    };
    template <class T>
    using Answer = std::expected<std::conditional_t<std::is_void_v<T>, Done, T>, APIError>;

    static constexpr const char* kUnreachableMessage = "Cannot reach the box.";

    ClientCalls(std::shared_ptr<TolvanClient> client, std::shared_ptr<ClientExecutor> executor)
        : client_(std::move(client)), executor_(std::move(executor)) {}

    template <class Call>
    auto run(Call call) const -> QCoro::Task<Answer<std::invoke_result_t<Call&, TolvanClient&>>> {
        using T = std::invoke_result_t<Call&, TolvanClient&>;
        auto slot = std::make_shared<std::optional<Answer<T>>>();
        auto client = client_;
        auto executor = executor_;
        // Named, not a temporary inside the co_await: g++ 12 destroys a
        // lambda-to-std::function temporary there too early.
        std::function<void()> work = [slot, client, call = std::move(call)]() mutable {
            *slot = invoke<T>(call, *client);
        };
        co_await executor->execute(std::move(work));
        co_return std::move(**slot);
    }

    // A shared "cancelled" answer sets no error text; callers test with this.
    static bool isCancelled(const APIError& error) { return error.code == cancelledCode; }

    const std::shared_ptr<TolvanClient>& client() const { return client_; }

    // Runs `call` and turns every exception into an APIError. Public so that
    // the wiring can call a client the same way outside a coroutine.
    template <class T, class Call>
    static Answer<T> invoke(Call& call, TolvanClient& client) {
        try {
            if constexpr (std::is_void_v<T>) {
                call(client);
                return Done{};
            } else {
                return call(client);
            }
        } catch (const APIError& error) {
            return std::unexpected(error);
        } catch (...) {
            return std::unexpected(describeException(std::current_exception()));
        }
    }

    // The error a non-APIError exception stands for.
    static APIError describeException(std::exception_ptr exception);

private:
    std::shared_ptr<TolvanClient> client_;
    std::shared_ptr<ClientExecutor> executor_;
};

}  // namespace tolvan::ui
