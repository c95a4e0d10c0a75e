#pragma once
// Record coding for route files: decode a request body into a record, encode
// a record as the answer. Pulls in the full JSON header, so include it only
// from route .cpp files, never from a header.

#include <string>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/http/RequestContext.h"
#include "TolvanDaemon/http/Response.h"

namespace tolvan {

// The body as a record; a body that is not valid JSON of that record is
// refused with `invalid` and the decoder's description, before any work.
template <class T>
T decodeBody(const RequestContext& context) {
    try {
        return decodeJson<T>(context.body());
    } catch (const DecodeError& e) {
        throw DaemonError::invalid(e.what());
    }
}

// A record, list or map as JSON with sorted keys.
template <class T>
Response jsonResponse(const T& value, int status = 200) {
    return jsonResponse(encodeJsonValue(value), status);
}

}  // namespace tolvan
