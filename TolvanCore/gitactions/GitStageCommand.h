#pragma once
// What a stage request does to its paths or hunk.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class GitStageCommand { Stage, Unstage, Discard };

// Every case, in declaration order.
inline constexpr GitStageCommand kAllGitStageCommands[] = {GitStageCommand::Stage, GitStageCommand::Unstage,
                                                           GitStageCommand::Discard};

// The case's wire text.
std::string_view wireName(GitStageCommand v);

void to_json(nlohmann::json& j, const GitStageCommand& v);
void from_json(const nlohmann::json& j, GitStageCommand& v);

}  // namespace tolvan
