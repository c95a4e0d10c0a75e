/*
 * Writes a run's state as one flat object whose "status" names the case, with that case's fields
 * beside it, and reads it back in two passes. The first pass decodes the status alone; its value
 * then picks the field list for a second pass over the same object. The status words appear in
 * both converters and must stay the same in both.
 */
#include "TolvanCore/query/ResultState.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kCompleteFields = [](auto& v, auto& field) {
    field("rowCount", v.rowCount);
    field("truncated", v.truncated);
    field("durationMs", v.durationMs);
    field("commandTag", v.commandTag);
    field("byteCap", v.byteCap);
};

constexpr auto kFailedFields = [](auto& v, auto& field) { field("error", v.error); };

// Holds just the discriminator, so it can be read before the case is known.
struct Status {
    std::string status;
};
constexpr auto kStatusFields = [](auto& v, auto& field) { field("status", v.status); };

}  // namespace

void to_json(nlohmann::json& j, const ResultState& v) {
    std::visit(
        [&j](const auto& state) {
            using T = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<T, ResultState::Running>) {
                j = Json::object();
                j["status"] = "running";
            } else if constexpr (std::is_same_v<T, ResultState::Complete>) {
                encodeRecord(j, state, kCompleteFields);
                // Set after the record is encoded into j, so the key is present whatever the
                // encoding does with j's earlier content.
                j["status"] = "complete";
            } else {
                // Takes what the branches above leave, now just Failed; a new alternative would
                // land here too and needs its own branch first.
                encodeRecord(j, state, kFailedFields);
                j["status"] = "failed";
            }
        },
        v.value);
}

void from_json(const nlohmann::json& j, ResultState& v) {
    Status status;
    decodeRecord(j, status, kStatusFields, "ResultState");
    // Only the keys of the named case are read; others are ignored.
    if (status.status == "running") {
        v.value = ResultState::Running{};
    } else if (status.status == "complete") {
        // Decoded into a local first, so v changes only once the whole case has been read.
        ResultState::Complete complete;
        decodeRecord(j, complete, kCompleteFields, "ResultState");
        v.value = std::move(complete);
    } else if (status.status == "failed") {
        ResultState::Failed failed;
        decodeRecord(j, failed, kFailedFields, "ResultState");
        v.value = std::move(failed);
    } else {
        // An unknown status is an error rather than a default case, and v keeps its former value.
        throw DecodeError("unknown status " + DecodeError::clipped(status.status), "status");
    }
}

}  // namespace tolvan
