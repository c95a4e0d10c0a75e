#pragma once
// How models call the box: the client's areas and the executor calls run on.
//
// A call is a lambda whose parameters are the areas it calls, each as a
// reference to that area's interface; a source includes only those areas'
// headers. Inside a coroutine, name the lambda before the co_await when it
// captures anything with a destructor (a string, a record):
//
//   auto read = [id](TolvanWorkspaceClient& box) { return box.investigation(id); };
//   auto answer = co_await calls.run(std::move(read));
//
// A call that needs two areas names both:
// `[](TolvanGitClient& git, TolvanFilesClient& files) { ... }`.
//
// g++ 12 destroys a lambda or an aggregate built inside a co_await
// expression twice; the check cmake/check-co-await-temporaries finds
// such lambdas in the desktop's sources.
//
// The call never throws: an APIError comes back as the error, a failed
// transport as "unreachable" ("Cannot reach the box."), anything else as
// "internal" (so is a call of an area these calls were not given).
// Copyable; copies share the areas and the executor. GUI thread only; the
// lambda runs wherever the executor runs it and must capture values, never
// a model.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

#include <QCoroTask>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanUI/models/runtime/ClientAreas.h"
#include "TolvanUI/models/runtime/ClientExecutor.h"

namespace tolvan::ui {

namespace detail {

// The areas a call takes: the types of its parameters, each `Area&`.
template <class Call>
struct CallAreas : CallAreas<decltype(&Call::operator())> {};
template <class Owner, class R, class... Areas>
struct CallAreas<R (Owner::*)(Areas...) const> {
    static_assert((std::is_lvalue_reference_v<Areas> && ...), "a call takes each area it calls as `Area&`");
    using Result = R;
    using Tuple = std::tuple<std::remove_cvref_t<Areas>...>;
};
template <class Owner, class R, class... Areas>
struct CallAreas<R (Owner::*)(Areas...)> : CallAreas<R (Owner::*)(Areas...) const> {};

template <class Call, class Tuple = typename CallAreas<Call>::Tuple>
struct CallInvoker;
template <class Call, class... Areas>
struct CallInvoker<Call, std::tuple<Areas...>> {
    static decltype(auto) call(Call& call, const ClientAreas& areas) {
        if ((!areas.get<Areas>() || ...)) throw std::logic_error("The call needs a client area it was not given.");
        return call(*areas.get<Areas>()...);
    }
};

}  // namespace detail

class ClientCalls {
public:
    // An answer of a call returning void.
    struct Done {
        bool operator==(const Done&) const = default;
    };
    template <class T>
    using Answer = std::expected<std::conditional_t<std::is_void_v<T>, Done, T>, APIError>;
    template <class Call>
    using Result = typename detail::CallAreas<Call>::Result;

    static constexpr const char* kUnreachableMessage = "Cannot reach the box.";

    // Calls of every area of `client` (the wiring, which holds the whole client).
    ClientCalls(const std::shared_ptr<TolvanClient>& client, std::shared_ptr<ClientExecutor> executor);
    ClientCalls(ClientAreas areas, std::shared_ptr<ClientExecutor> executor)
        : areas_(std::make_shared<const ClientAreas>(std::move(areas))), executor_(std::move(executor)) {}

    template <class Call>
    auto run(Call call) const -> QCoro::Task<Answer<Result<Call>>> {
        using T = Result<Call>;
        auto slot = std::make_shared<std::optional<Answer<T>>>();
        auto areas = areas_;
        auto executor = executor_;
        // Named, not a temporary inside the co_await: g++ 12 destroys a
        // lambda-to-std::function temporary there too early.
        std::function<void()> work = [slot, areas, call = std::move(call)]() mutable {
            *slot = invoke<T>(call, *areas);
        };
        co_await executor->execute(std::move(work));
        co_return std::move(**slot);
    }

    // A shared "cancelled" answer sets no error text; callers test with this.
    static bool isCancelled(const APIError& error) { return error.code == cancelledCode; }

    // Runs `call` on its areas and turns every exception into an APIError.
    // Public so that the wiring can call a client the same way outside a
    // coroutine.
    template <class T, class Call>
    static Answer<T> invoke(Call& call, const ClientAreas& areas) {
        try {
            if constexpr (std::is_void_v<T>) {
                detail::CallInvoker<Call>::call(call, areas);
                return Done{};
            } else {
                return detail::CallInvoker<Call>::call(call, areas);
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
    std::shared_ptr<const ClientAreas> areas_;
    std::shared_ptr<ClientExecutor> executor_;
};

}  // namespace tolvan::ui
