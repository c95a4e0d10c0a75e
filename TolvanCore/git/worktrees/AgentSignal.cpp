/*
 * Builds agent signals and converts them to and from JSON, text and hash values. One name table
 * serves both the strict text lookup and the tolerant JSON reading, so a state's spelling is the
 * same in each. The two differ on an unfamiliar text: stateFromText gives no value, while
 * from_json falls back to a state.
 */
#include "TolvanCore/git/worktrees/AgentSignal.h"

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

constexpr EnumName<AgentSignal::State> kStateNames[] = {
    {AgentSignal::State::Done, "done"},
    {AgentSignal::State::Waiting, "waiting"},
    {AgentSignal::State::Working, "working"},
};

// The auto& parameters accept a const signal when encoding and a mutable one when decoding.
constexpr auto kAgentSignalFields = [](auto& v, auto& field) {
    field("state", v.state);
    field("text", v.text);
    field("at", v.at);
};

}  // namespace

AgentSignal AgentSignal::make(State state, std::optional<std::string_view> text, Timestamp at) {
    AgentSignal signal{state, std::nullopt, at};
    if (text) {
        // Trimming comes before the cut, so leading blanks do not use up the 200 characters; a
        // text of blanks alone leaves `text` absent.
        const std::string_view trimmed = trimSpacesAndLineEnds(*text);
        if (!trimmed.empty()) signal.text = std::string(firstGraphemes(trimmed, kMaxTextCharacters));
    }
    return signal;
}

std::string_view AgentSignal::stateText(State state) { return enumToName(state, kStateNames); }

std::optional<AgentSignal::State> AgentSignal::stateFromText(std::string_view text) {
    return enumFromName(text, kStateNames);
}

void to_json(nlohmann::json& j, const AgentSignal::State& v) { encodeEnum(j, v, kStateNames); }
void from_json(const nlohmann::json& j, AgentSignal::State& v) {
    // Newer agents may report states this build does not know; treat them as busy.
    decodeTolerantEnum(j, v, kStateNames, AgentSignal::State::Working);
}

void to_json(nlohmann::json& j, const AgentSignal& v) { encodeRecord(j, v, kAgentSignalFields); }
void from_json(const nlohmann::json& j, AgentSignal& v) { decodeRecord(j, v, kAgentSignalFields, "AgentSignal"); }

}  // namespace tolvan

std::size_t std::hash<tolvan::AgentSignal>::operator()(const tolvan::AgentSignal& v) const noexcept {
    std::size_t h = std::hash<int>{}(static_cast<int>(v.state));
    // Each step depends on the hash so far, so the order of the mix calls affects the result. All
    // three compared fields take part, and equal signals hash equally.
    const auto mix = [&h](std::size_t x) { h ^= x + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::optional<std::string>>{}(v.text));
    mix(std::hash<std::int64_t>{}(v.at.millisSinceEpoch));
    return h;
}
