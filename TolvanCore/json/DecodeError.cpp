/*
 * Builds key paths from the inside out: each step outward makes a new error whose message is
 * composed afresh.
 */
#include "TolvanCore/json/DecodeError.h"

#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

std::string describe(const std::string& reason, const std::string& path) {
    return path.empty() ? reason : path + ": " + reason;
}

}  // namespace

// The base is initialised before the fields, so describe reads both texts before they are moved.
DecodeError::DecodeError(std::string reason, std::string path)
    : std::runtime_error(describe(reason, path)), reason_(std::move(reason)), path_(std::move(path)) {}

DecodeError DecodeError::under(const std::string& segment) const {
    const std::string key = clipped(segment);
    if (path_.empty()) return DecodeError(reason_, key);
    // "cards" over "[2].body" gives "cards[2].body"; "[2]" over "body" gives "[2].body".
    const bool index = path_.front() == '[';
    return DecodeError(reason_, key + (index ? "" : ".") + path_);
}

std::string DecodeError::clipped(std::string_view text) {
    if (text.size() <= kQuoteBytes) return std::string(text);
    return std::string(utf8Prefix(text, kQuoteBytes)) + "\u2026";
}

}  // namespace tolvan
