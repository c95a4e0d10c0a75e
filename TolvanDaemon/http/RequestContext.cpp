/*
 * Turns raw request data into what handlers ask for: a path, decoded query items, joined headers
 * and a line naming the sender. The constructor cuts the target at its first '?' once, and later
 * lookups scan the stored lists in order. The path keeps its percent escapes, while query parts
 * are decoded. A hold leaves by exception, its terms stored first for takeHold() to collect.
 */
#include "TolvanDaemon/http/RequestContext.h"

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/http/HeaderName.h"

namespace tolvan {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits on '&', then each item at its first '='. "a=1&&b&c=%zz" gives a with "1", b with an empty
// value and c with the raw "%zz"; the empty item between the ampersands is dropped.
std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> items;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        const std::string_view rawName = item.substr(0, eq);
        const std::string_view rawValue = eq == std::string_view::npos ? std::string_view{} : item.substr(eq + 1);
        // A broken escape keeps its raw text: a query item is never a reason to refuse the request.
        items.emplace_back(percentDecodeBytes(rawName).value_or(std::string(rawName)),
                           percentDecodeBytes(rawValue).value_or(std::string(rawValue)));
    }
    return items;
}

}  // namespace

std::optional<std::string> percentDecodeBytes(std::string_view text) {
    // Most text holds no escape: the runs between escapes are copied whole.
    std::size_t escape = text.find('%');
    if (escape == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    while (escape != std::string_view::npos) {
        out.append(text.substr(0, escape));
        // Both digits must exist before they are read: in "a%4" the escape is at 1, and 1 + 2
        // reaches the size 3, so the decode fails. "%41" passes with 0 + 2 below 3 and gives 4 *
        // 16 + 1 = 65, 'A'.
        if (escape + 2 >= text.size()) return std::nullopt;
        const int hi = hexValue(text[escape + 1]);
        const int lo = hexValue(text[escape + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        text.remove_prefix(escape + 3);
        escape = text.find('%');
    }
    out.append(text);
    return out;
}

RequestContext::RequestContext(RequestData data) : data_(std::move(data)) {
    // The view must come from data_, since the parameter has been moved from by now.
    const std::string_view target = data_.target;
    const std::size_t question = target.find('?');
    path_ = std::string(target.substr(0, question));
    if (path_.empty()) path_ = "/";
    if (question != std::string_view::npos) query_ = parseQuery(target.substr(question + 1));
}

void RequestContext::holdUntil(std::chrono::steady_clock::time_point until, const ChangeNotice* notice,
                               std::uint64_t seen) {
    if (data_.stopToken.stop_requested() || std::chrono::steady_clock::now() >= until) return;
    // Stored before the throw, because unwinding ends the route and this is all that is left of
    // its wish. The notice is copied, so the caller's pointer is not kept.
    hold_ = Hold{until, notice ? std::optional<ChangeNotice>(*notice) : std::nullopt, seen};
    throw Held{};
}

const std::string& RequestContext::pathParam(std::string_view name) const {
    for (const auto& [key, value] : pathParams_)
        if (key == name) return value;
    throw DaemonError::internal("the route has no path parameter " + std::string(name));
}

std::optional<std::string> RequestContext::query(std::string_view name) const {
    for (const auto& [key, value] : query_)
        if (key == name) return value;
    return std::nullopt;
}

std::optional<std::string> RequestContext::header(std::string_view name) const {
    std::optional<std::string> joined;
    for (const auto& [key, value] : data_.headers) {
        if (!headerNameEquals(key, name)) continue;
        if (joined) *joined += ", " + value;
        else joined = value;
    }
    return joined;
}

// With one match the view points into this request's own headers and `joined` stays untouched. A
// second match hands over to the copying overload, which scans again from the start; the view then
// lasts only while the caller keeps `joined` alive and unchanged.
std::optional<std::string_view> RequestContext::header(std::string_view name, std::string& joined) const {
    const std::pair<std::string, std::string>* first = nullptr;
    for (const auto& field : data_.headers) {
        if (!headerNameEquals(field.first, name)) continue;
        if (first) {
            joined = *header(name);
            return std::string_view(joined);
        }
        first = &field;
    }
    if (!first) return std::nullopt;
    return std::string_view(first->second);
}

std::string RequestContext::origin() const {
    const auto remoteIp = [this]() -> std::optional<std::string> {
        if (data_.remoteAddress && !data_.remoteAddress->isUnix()) return data_.remoteAddress->ip;
        return std::nullopt;
    };
    if (principal_) {
        switch (principal_->kind) {
            case Principal::Kind::Admin: return "admin socket";
            case Principal::Kind::Agent: return "agent socket";
            case Principal::Kind::Device: return principal_->name + " (" + remoteIp().value_or("unknown") + ")";
        }
    }
    // The local address stands in only when there is no remote one, so a unix request without a
    // peer address is still named as such.
    const auto& unixSide = data_.remoteAddress ? data_.remoteAddress : data_.localAddress;
    if (unixSide && unixSide->isUnix()) return "unix socket";
    return remoteIp().value_or("unknown");
}

}  // namespace tolvan
