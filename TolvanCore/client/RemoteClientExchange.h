#pragma once
// The typed exchange of RemoteConnection: the template bodies behind
// RemoteConnection::request, and the route paths the remote client areas
// share. Include only from the client's own .cpp files: it pulls in the full
// JSON header.

#include <string>
#include <type_traits>
#include <utility>

#include "TolvanCore/client/APIError.h"
#include "TolvanCore/client/ErrorCodes.h"
#include "TolvanCore/client/RemoteConnection.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {

// The path of a file root's route: "v1/files/<root>" and the suffix.
inline std::string filesPath(const std::string& rootId, std::string_view suffix) {
    return "v1/files/" + RemoteConnection::pathSegment(rootId) + std::string(suffix);
}

// "v1/repos/<id>" and the suffix.
inline std::string repoPath(const std::string& repoId, std::string_view suffix = {}) {
    return "v1/repos/" + RemoteConnection::pathSegment(repoId) + std::string(suffix);
}

inline std::string connectionPath(const std::string& connectionId) {
    return "v1/connections/" + RemoteConnection::pathSegment(connectionId);
}

inline std::string dbPath(const std::string& connectionId, std::string_view suffix) {
    return "v1/db/" + RemoteConnection::pathSegment(connectionId) + std::string(suffix);
}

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
        throw APIError("bad_response", std::string("could not read the response: ") + error.what());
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

template <class Request, class Response>
Response RemoteConnection::call(const WireOp<Request, Response>& op, std::initializer_list<std::string_view> segments,
                                const std::optional<QueryItems>& query) {
    std::string target = op.target(segments);
    if (query) target += queryString(*query);
    if constexpr (std::is_void_v<Response>) sendNothing(op.method, target);
    else return request<Response>(op.method, target);
}

template <class Request, class Response>
Response RemoteConnection::call(const WireOp<Request, Response>& op, const Request& body,
                                std::initializer_list<std::string_view> segments) {
    if constexpr (std::is_void_v<Response>) sendNothing(op.method, op.target(segments), encodeJson(body));
    else return request<Response>(op.method, op.target(segments), body);
}

}  // namespace tolvan
