/*
 * Finds an answer's header field by a linear scan and returns a copy of its value.
 */
#include "TolvanCore/client/HttpTransport.h"

#include <algorithm>
#include <cctype>

namespace tolvan {

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    const auto sameName = [name](const std::pair<std::string, std::string>& field) {
        // Given both ends, std::equal also compares lengths, so "Content" does not match
        // "Content-Length".
        return std::equal(field.first.begin(), field.first.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    const auto it = std::find_if(headers.begin(), headers.end(), sameName);
    if (it == headers.end()) return std::nullopt;
    return it->second;
}

}  // namespace tolvan
