/*
 * Codes a stash entry as JSON, and builds both the display text of a stash and the message for one
 * made before a switch.
 */
#include "TolvanCore/git/GitStash.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitStashFields = [](auto& v, auto& field) {
    field("index", v.index);
    field("subject", v.subject);
    field("date", v.date);
    field("hash", v.hash);
};

}  // namespace

std::string GitStash::message() const {
    constexpr std::string_view kOn = "On ";
    const std::string_view text = subject;
    // The first ": " ends the branch, and later ones stay in the message: "On main: fix: typo"
    // splits at 7, giving "fix: typo (main)".
    const std::size_t split = text.find(": ");
    if (!text.starts_with(kOn) || split == std::string_view::npos || split < kOn.size()) return subject;
    const std::string_view branch = text.substr(kOn.size(), split - kOn.size());
    return std::string(text.substr(split + 2)) + " (" + std::string(branch) + ")";
}

// Git puts "On main: " before this text, so message() then shows "tolvanbox: before switching to
// dev (main)".
std::string stashMessageBeforeSwitch(std::string_view branch) {
    return "tolvanbox: before switching to " + std::string(branch);
}

void to_json(nlohmann::json& j, const GitStash& v) { encodeRecord(j, v, kGitStashFields); }
void from_json(const nlohmann::json& j, GitStash& v) { decodeRecord(j, v, kGitStashFields, "GitStash"); }

}  // namespace tolvan
