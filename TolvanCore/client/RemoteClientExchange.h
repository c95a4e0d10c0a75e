#pragma once
// The typed exchange of RemoteConnection: the template bodies behind
// RemoteConnection::request and RemoteConnection::call, and the expansion of
// a wire table's rows into the remote client's calls. Include only from the
// client's own .cpp files: it pulls in the full JSON header.

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/client/RemoteConnection.h"
#include "TolvanCore/client/wire/RemoteUrl.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/json/Uuid.h"

namespace tolvan {

// A bare 404 is how a box without the route answers; a 404 with the box's own
// error body is a real refusal and stands.
template <class Call>
auto orUnsupported(std::string_view message, Call call) {
    try {
        return call();
    } catch (const APIError& error) {
        if (error.code == httpNotFoundCode) throw APIError(std::string(unsupportedCode), std::string(message));
        throw;
    }
}

template <class Answer>
Answer RemoteConnection::decodeAnswer(const std::string& bytes, bool checkVersionOnFailure) {
    try {
        return decodeJson<Answer>(bytes);
    } catch (const DecodeError& error) {
        // An answer of an unexpected shape is the first sign of a box that
        // speaks another protocol level; the check tells the user which side
        // to update, while this call fails at once.
        if (checkVersionOnFailure) startVersionCheck();
        throw APIError(std::string(badResponseCode), std::string("could not read the response: ") + error.what());
    }
}

template <class Answer>
Answer RemoteConnection::request(std::string_view method, const std::string& path) {
    return decodeAnswer<Answer>(send(method, path).body, true);
}

template <class Answer, class Body>
Answer RemoteConnection::request(std::string_view method, const std::string& path, const Body& body) {
    return decodeAnswer<Answer>(send(method, path, encodeJson(body)).body, true);
}

// The text of one path parameter or query value as the wire spells it: ids
// and names as they are, numbers in decimal, a wait in milliseconds, a list of
// names joined by commas, a flag as "1" or "0", and an absent value as none.
inline std::optional<std::string> wireText(const std::string& text) { return text; }
inline std::optional<std::string> wireText(std::string_view text) { return std::string(text); }
inline std::optional<std::string> wireText(const char* text) { return std::string(text); }
inline std::optional<std::string> wireText(const Uuid& id) { return id.text(); }
inline std::optional<std::string> wireText(bool flag) { return std::string(flag ? "1" : "0"); }
inline std::optional<std::string> wireText(std::chrono::milliseconds wait) { return std::to_string(wait.count()); }
template <class T>
requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)std::optional<std::string> wireText(T number) {
    return std::to_string(number);
}
inline std::optional<std::string> wireText(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty()) joined += ',';
        joined += name;
    }
    return joined;
}
template <class T>
std::optional<std::string> wireText(const std::optional<T>& value) {
    if (!value) return std::nullopt;
    return wireText(*value);
}

template <class Request, class Response, class... Args>
Response RemoteConnection::call(const WireOp<Request, Response>& op, const Args&... args) {
    constexpr std::size_t kTexts = sizeof...(Args) - (std::is_void_v<Request> ? 0 : 1);
    const auto all = std::forward_as_tuple(args...);
    const auto texts = [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<std::optional<std::string>, kTexts>{wireText(std::get<I>(all))...};
    }
    (std::make_index_sequence<kTexts>{});

    const std::size_t segmentCount = op.segmentCount();
    if (segmentCount + op.queryCount() != kTexts)
        throw std::logic_error("a wire call's arguments do not match its row: " + std::string(op.name));
    std::array<std::string_view, kTexts> segments{};
    for (std::size_t i = 0; i < segmentCount; ++i) {
        if (!texts[i]) throw std::logic_error("a wire call's path parameter is absent: " + std::string(op.name));
        segments[i] = *texts[i];
    }
    std::string target = op.target(std::span<const std::string_view>(segments.data(), segmentCount));
    if (op.queryCount() > 0) {
        RemoteUrl::QueryItems query;
        for (std::size_t i = segmentCount; i < kTexts; ++i) query[std::string(op.query[i - segmentCount])] = texts[i];
        target += RemoteUrl::queryString(query);
    }

    std::optional<std::string> body;
    if constexpr (!std::is_void_v<Request>) {
        const auto& record = std::get<kTexts>(all);
        static_assert(std::is_same_v<std::decay_t<decltype(record)>, Request>,
                      "a wire call's last argument is the row's request record");
        body = encodeJson(record);
    }
    if constexpr (std::is_void_v<Response>) sendNothing(op.method, target, std::move(body));
    else return decodeAnswer<Response>(send(op.method, target, std::move(body)).body, true);
}

// The remote client's call of a `plain` row: sent as the row says.
#define TOLVAN_WIRE_REMOTE(C, kind, Ret, name, Req, method, path, query, params, args) \
    TOLVAN_WIRE_REMOTE_##kind(C, Ret, name, params, args)
#define TOLVAN_WIRE_REMOTE_plain(C, Ret, name, params, args) \
    Ret C::name params { return box_.call(wire::name TOLVAN_WIRE_AFTER_COMMA args); }
#define TOLVAN_WIRE_REMOTE_own(C, Ret, name, params, args)
#define TOLVAN_WIRE_REMOTE_hand(C, Ret, name, params, args)

}  // namespace tolvan
