/*
 * Builds answers and keeps their headers, body parts and held resources consistent. The JSON
 * helpers set status, content type and body; an error answer goes through the same path and then
 * adds its reason and, when busy, a retry delay.
 */
#include "TolvanDaemon/http/Response.h"

#include <algorithm>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/http/HeaderName.h"

namespace tolvan {

void Response::setHeader(std::string name, std::string value) {
    // Drops every field of that name first, so exactly one is left, at the end of the list. The
    // name is compared here before the next line moves it away.
    std::erase_if(headers, [&](const auto& h) { return headerNameEquals(h.first, name); });
    headers.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string> Response::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (headerNameEquals(key, name)) return value;
    return std::nullopt;
}

Response Response::streamed(std::string contentType, BodyProducer producer) {
    Response r;
    r.headers.emplace_back("Content-Type", std::move(contentType));
    r.stream = std::move(producer);
    return r;
}

// Sums the first part, the further parts and the file bytes. What a stream producer will write is
// not counted.
std::size_t Response::bodySize() const {
    std::size_t bytes = body.size();
    for (const std::string& part : moreBody) bytes += part.size();
    return bytes + static_cast<std::size_t>(fileBytes);
}

void Response::holdUntilWritten(std::shared_ptr<void> held) {
    if (!heldUntilWritten) {
        heldUntilWritten = std::move(held);
        return;
    }
    // A second handle is paired with the first instead of replacing it, which would release the
    // first too early. A third nests that pair in a new one, and dropping the outermost lets go of
    // them all.
    heldUntilWritten = std::make_shared<std::pair<std::shared_ptr<void>, std::shared_ptr<void>>>(
        std::move(heldUntilWritten), std::move(held));
}

Response jsonResponse(const nlohmann::json& value, int status) {
    Response r;
    r.status = status;
    r.headers.emplace_back("Content-Type", "application/json");
    r.body = dumpJson(value);
    return r;
}

Response jsonTextResponse(std::string text, int status) {
    Response r;
    r.status = status;
    r.headers.emplace_back("Content-Type", "application/json");
    r.body = std::move(text);
    return r;
}

Response jsonTextResponse(std::vector<std::string> parts, int status) {
    Response r = jsonTextResponse(parts.empty() ? std::string() : std::move(parts.front()), status);
    // The first part was already moved into the body, so the rest starts at index 1; an empty list
    // gives an empty body.
    if (parts.size() > 1)
        r.moreBody.assign(std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
    return r;
}

Response errorResponse(const DaemonError& error) {
    const HttpStatus status = error.status();
    Response r = jsonResponse(Json(ErrorResponse{error.apiError()}), status.code);
    r.reason = status.reason;
    if (error.code() == ErrorCode::Busy) r.setHeader("Retry-After", std::to_string(error.retryAfter()));
    return r;
}

}  // namespace tolvan
