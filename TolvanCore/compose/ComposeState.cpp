/*
 * Converts compose states to and from text through one table that JSON and lookups by name share,
 * with a separate wording for display.
 */
#include "TolvanCore/compose/ComposeState.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// A new state needs its own row here, since encoding and decoding both search this table.
constexpr EnumName<ComposeState> kRawNames[] = {
    {ComposeState::Running, "running"},     {ComposeState::Starting, "starting"},
    {ComposeState::Unhealthy, "unhealthy"}, {ComposeState::Restarting, "restarting"},
    {ComposeState::Paused, "paused"},       {ComposeState::Exited, "exited"},
    {ComposeState::Created, "created"},     {ComposeState::NotCreated, "notCreated"},
    {ComposeState::Dead, "dead"},
};

}  // namespace

std::string_view composeStateWord(ComposeState state) {
    // This wording has no row in the table, so composeStateFromRaw() does not read it back.
    if (state == ComposeState::NotCreated) return "not created";
    return enumToName(state, kRawNames);
}

std::optional<ComposeState> composeStateFromRaw(std::string_view raw) { return enumFromName(raw, kRawNames); }

void to_json(nlohmann::json& j, ComposeState v) { encodeEnum(j, v, kRawNames); }
void from_json(const nlohmann::json& j, ComposeState& v) { decodeTolerantEnum(j, v, kRawNames, ComposeState::Exited); }

}  // namespace tolvan
