/*
 * Turns a logged write into JSON and back, and into one line of text for reading. One field list
 * drives both directions, so they share the same keys, and one name table gives the outcome its
 * word in the JSON and in the summary.
 */
#include "TolvanCore/git/RemoteGitWrite.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<RemoteGitWrite::Outcome> kOutcomeNames[] = {
    {RemoteGitWrite::Outcome::Done, "done"},
    {RemoteGitWrite::Outcome::Failed, "failed"},
    {RemoteGitWrite::Outcome::Refused, "refused"},
};

constexpr auto kRemoteGitWriteFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("at", v.at);
    field("from", v.from);
    field("action", v.action);
    field("checkout", v.checkout);
    field("path", v.path);
    field("outcome", v.outcome);
    field("detail", v.detail);
};

}  // namespace

std::string RemoteGitWrite::summary() const {
    // A path that is set but empty still takes the "in" form. Action "commit", checkout "app",
    // from "phone", outcome Failed and detail "locked" give "commit on app from phone: failed
    // (locked)".
    std::string line = path ? action + " " + *path + " in " + checkout : action + " on " + checkout;
    line += " from " + from + ": " + std::string(enumToName(outcome, kOutcomeNames));
    if (detail) line += " (" + *detail + ")";
    return line;
}

void to_json(nlohmann::json& j, const RemoteGitWrite::Outcome& v) { encodeEnum(j, v, kOutcomeNames); }
void from_json(const nlohmann::json& j, RemoteGitWrite::Outcome& v) {
    // An outcome this build does not know is not reported as done.
    decodeTolerantEnum(j, v, kOutcomeNames, RemoteGitWrite::Outcome::Failed);
}

void to_json(nlohmann::json& j, const RemoteGitWrite& v) { encodeRecord(j, v, kRemoteGitWriteFields); }
void from_json(const nlohmann::json& j, RemoteGitWrite& v) {
    decodeRecord(j, v, kRemoteGitWriteFields, "RemoteGitWrite");
}

}  // namespace tolvan
