#pragma once
// The script behind the fake clients: each operation is scripted by its name
// ("projects", "saveInvestigation", ...): answers, failures, a latency and
// deferred answers that the test releases. Every call is logged with its
// arguments (as JSON, in the wire coding of the records), so tests can check
// what was sent and in which order. Unscripted operations answer a default
// value. Each area's fake (FakeGitClient, ...) holds this script as a virtual
// base, so a FakeClient built from all of them keeps one script and one call
// log for every area. Thread-safe; the desktop's model tests call it on the
// GUI thread through their test executor, which reads the latency and the
// deferral of each call.

#include <any>
#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/client/wire/WireOp.h"

namespace tolvan::testing {

struct FakeCall {
    std::string op;
    nlohmann::json args;  // one element per argument
};

// A call held back until the test releases it.
class DeferredCall {
public:
    bool isReleased() const;
    // Called once on release (at once when already released).
    void onRelease(std::function<void()> wake);
    void release();

private:
    mutable std::mutex mutex_;
    bool released_ = false;
    std::function<void()> wake_;
};

enum class FakeFailure { NotFound, Conflict, Busy, Transport, Cancelled };

class FakeScript {
public:
    // What the executor waits for after a call returned.
    struct Gate {
        std::chrono::milliseconds latency{0};
        std::shared_ptr<DeferredCall> deferred;  // none: not deferred
    };

    // Queues one answer for the next call of `op`; queued outcomes are used
    // in order, then the standing one.
    template <class T>
    void answer(const std::string& op, T value) {
        queue(op, Outcome{std::any(std::move(value)), {}, {}, false}, false);
    }
    template <class T>
    void answerAlways(const std::string& op, T value) {
        queue(op, Outcome{std::any(std::move(value)), {}, {}, false}, true);
    }
    // Answers by a function of the call (for example, echoing a saved record).
    template <class F>
    void respondAlways(const std::string& op, F make) {
        queue(op, Outcome{{}, {}, [make](const FakeCall& call) { return std::any(make(call)); }, false}, true);
    }
    void fail(const std::string& op, FakeFailure failure);
    void failAlways(const std::string& op, FakeFailure failure);
    void fail(const std::string& op, APIError error);
    void failAlways(const std::string& op, APIError error);
    static APIError errorFor(FakeFailure failure);

    // Every later call of `op` waits this long on the test's clock.
    void setLatency(const std::string& op, std::chrono::milliseconds latency);
    // The next `count` calls of `op` wait until released.
    void deferNext(const std::string& op, int count = 1);
    // Releases the oldest waiting call of `op`; false when none waits.
    bool release(const std::string& op);
    void releaseAll();
    std::size_t waiting(const std::string& op) const;

    std::vector<FakeCall> calls() const;
    std::vector<FakeCall> calls(const std::string& op) const;
    std::size_t callCount(const std::string& op) const;
    void clearCalls();

    // The gate of the latest call; the executor takes it right after the call.
    Gate takeGate();

protected:
    FakeScript() = default;
    ~FakeScript() = default;
    FakeScript(const FakeScript&) = delete;
    FakeScript& operator=(const FakeScript&) = delete;

private:
    struct Outcome {
        std::any value;
        std::optional<APIError> error;
        std::function<std::any(const FakeCall&)> make;
        bool transport = false;
    };
    struct Script {
        std::deque<Outcome> queued;
        std::optional<Outcome> standing;
        std::chrono::milliseconds latency{0};
        int deferNext = 0;
        std::deque<std::shared_ptr<DeferredCall>> waiting;
    };

    void queue(const std::string& op, Outcome outcome, bool standing);
    // Logs the call, sets the gate and picks the outcome.
    std::optional<Outcome> begin(const std::string& op, nlohmann::json args, FakeCall& call);

protected:
    // The call of one wire operation, logged and answered by the operation's
    // name, with the answer of the table's record.
    template <class Request, class Response>
    Response respond(const WireOp<Request, Response>& op, nlohmann::json args) {
        return respond<Response>(std::string(op.name), std::move(args));
    }
    template <class R>
    R respond(const std::string& op, nlohmann::json args) {
        FakeCall call;
        std::optional<Outcome> outcome = begin(op, std::move(args), call);
        if (!outcome) {
            if constexpr (std::is_void_v<R>) return;
            else return R{};
        }
        if (outcome->transport) throwTransportFailure();
        if (outcome->error) throw *outcome->error;
        std::any value = outcome->make ? outcome->make(call) : outcome->value;
        if constexpr (std::is_void_v<R>) {
            return;
        } else {
            if (!value.has_value()) return R{};
            if (const R* typed = std::any_cast<R>(&value)) return *typed;
            throw std::logic_error("FakeClient: the answer scripted for " + op + " has the wrong type");
        }
    }

    [[noreturn]] static void throwTransportFailure();

    template <class... A>
    static nlohmann::json argList(const A&... args) {
        nlohmann::json list = nlohmann::json::array();
        (list.push_back(argJson(args)), ...);
        return list;
    }
    template <class A>
    static nlohmann::json argJson(const A& value) {
        if constexpr (std::is_same_v<A, std::chrono::milliseconds>) {
            return value.count();
        } else if constexpr (std::is_same_v<A, std::filesystem::path>) {
            return value.string();
        } else {
            return nlohmann::json(value);
        }
    }
    template <class A>
    static nlohmann::json argJson(const std::optional<A>& value) {
        return value ? argJson(*value) : nlohmann::json();
    }
    template <class A>
    static nlohmann::json argJson(const std::vector<A>& values) {
        nlohmann::json list = nlohmann::json::array();
        for (const A& v : values) list.push_back(argJson(v));
        return list;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, Script, std::less<>> scripts_;
    std::vector<FakeCall> calls_;
    Gate gate_;
};

}  // namespace tolvan::testing

// The fake's call of a row: logged and answered by the row's name, with all
// of the call's arguments; a `hand` row's is written by hand.
#define TOLVAN_WIRE_FAKE(C, kind, Ret, name, Req, method, path, query, params, args) \
    TOLVAN_WIRE_FAKE_##kind(C, Ret, name, params, args)
#define TOLVAN_WIRE_FAKE_plain(C, Ret, name, params, args) \
    Ret C::name params { return respond(wire::name, argList args); }
#define TOLVAN_WIRE_FAKE_own(C, Ret, name, params, args) TOLVAN_WIRE_FAKE_plain(C, Ret, name, params, args)
#define TOLVAN_WIRE_FAKE_hand(C, Ret, name, params, args)
