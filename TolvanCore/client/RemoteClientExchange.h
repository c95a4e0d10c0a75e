#pragma once
// The typed exchange of RemoteClient: the template bodies behind
// RemoteClient::request. Include only from the client's own .cpp files: it
// pulls in the full JSON header.

#include <string>
#include <utility>

#include "TolvanCore/client/RemoteClient.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {

// The path of a file root's route: "v1/files/<root>" and the suffix.
inline std::string filesPath(const std::string& rootId, std::string_view suffix) {
    return "v1/files/" + RemoteClient::pathSegment(rootId) + std::string(suffix);
}

template <class Answer>
Answer RemoteClient::decodeAnswer(const std::string& bytes, bool checkVersionOnFailure) {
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
Answer RemoteClient::request(std::string_view method, const std::string& path) {
    return decodeAnswer<Answer>(send(method, path).body, true);
}

template <class Answer, class Body>
Answer RemoteClient::request(std::string_view method, const std::string& path, const Body& body) {
    return decodeAnswer<Answer>(send(method, path, encodeJson(body)).body, true);
}

}  // namespace tolvan
