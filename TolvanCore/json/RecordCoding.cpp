#include "TolvanCore/json/RecordCoding.h"

#include "TolvanCore/json/JsonWriter.h"

namespace tolvan {

namespace coding {

std::string typeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "a list";
        case Json::value_t::string: return "a text";
        case Json::value_t::boolean: return "a Boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        default: return "an unknown value";
    }
}

std::string unknownMembersOf(const Json& j, const std::set<std::string, std::less<>>& known) {
    if (!j.is_object()) return {};
    Json extra = Json::object();
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!known.contains(it.key())) extra[it.key()] = it.value();
    return extra.empty() ? std::string() : compactJson(extra);
}

void addUnknownMembers(Json& j, const std::string& text) {
    // The text is our own compact writing of members read earlier; a damaged
    // one adds nothing rather than failing the record.
    const Json extra = Json::parse(text, nullptr, false);
    if (!extra.is_object()) return;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        if (!j.contains(it.key())) j[it.key()] = it.value();
}

}  // namespace coding

namespace {

// The parser's message ("[json.exception.parse_error.101] parse error at
// line 1, column 9: syntax error ... - invalid literal; last read: '...'")
// without its tag and without the token it last read, which can be any
// length of the input.
std::string parseFailure(std::string_view message) {
    constexpr std::string_view kTag = "[json.exception.";
    constexpr std::string_view kLastRead = "; last read: ";
    if (message.starts_with(kTag)) {
        if (const auto end = message.find("] "); end != std::string_view::npos) message.remove_prefix(end + 2);
    }
    if (const auto token = message.find(kLastRead); token != std::string_view::npos) message = message.substr(0, token);
    return std::string(message);
}

// Whether lists and objects open more than `limit` levels deep, read
// without building anything: a string's brackets do not count.
bool nestsDeeperThan(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

}  // namespace

Json parseJson(std::string_view text) { return parseJson(text, kMaxJsonNesting); }

Json parseJson(std::string_view text, std::size_t maxNesting) {
    // The parser builds every level before it could refuse one, and a
    // megabyte of brackets costs tens of megabytes that way.
    if (nestsDeeperThan(text, maxNesting))
        throw DecodeError("not valid JSON: lists and objects nest more than " + std::to_string(maxNesting) +
                          " levels deep");
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw DecodeError("not valid JSON: " + parseFailure(e.what()));
    } catch (const Json::out_of_range&) {
        // The parser's own words would repeat the whole number.
        throw DecodeError("not valid JSON: a number is too large");
    } catch (const Json::exception&) {
        throw DecodeError("not valid JSON");
    }
}

std::string dumpJson(const Json& j, bool pretty) {
    if (!pretty) return compactJson(j);
    return j.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace tolvan
