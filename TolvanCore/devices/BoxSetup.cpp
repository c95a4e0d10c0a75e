#include "TolvanCore/devices/BoxSetup.h"

#include <string_view>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// An absolute URL's text: an RFC 3986 scheme, ":" and a rest without white
// space or control characters.
bool isAbsoluteUrlText(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return false;
    const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAlpha(text[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

void checkUrl(const std::string& text) {
    if (!isAbsoluteUrlText(text)) throw DecodeError("not an absolute URL");
}

constexpr auto kBoxSetupFields = [](auto& v, auto& field) {
    field("url", v.url);
    field("pin", v.pin);
    field("code", v.code);
    field("alternates", v.alternates);
    field("boxName", v.boxName);
};

}  // namespace

std::vector<std::string> BoxSetup::addresses() const {
    std::vector<std::string> out;
    out.reserve(alternates.size() + 1);
    out.push_back(url);
    out.insert(out.end(), alternates.begin(), alternates.end());
    return out;
}

void to_json(nlohmann::json& j, const BoxSetup& v) { encodeRecord(j, v, kBoxSetupFields); }

void from_json(const nlohmann::json& j, BoxSetup& v) {
    decodeRecord(j, v, kBoxSetupFields, "BoxSetup");
    try {
        checkUrl(v.url);
    } catch (const DecodeError& e) {
        throw e.under("url");
    }
    for (std::size_t i = 0; i < v.alternates.size(); ++i) {
        try {
            checkUrl(v.alternates[i]);
        } catch (const DecodeError& e) {
            throw e.under("[" + std::to_string(i) + "]").under("alternates");
        }
    }
}

}  // namespace tolvan
