#pragma once
// A saved workspace ("investigation"), one line of the list of them, and the
// request that creates one. Values; ids are the only references outward.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Card.h"
#include "TolvanCore/workspace/WorkspaceLayout.h"

namespace tolvan {

struct Investigation {
    Uuid id;
    std::string title;
    Timestamp createdAt;
    Timestamp updatedAt;
    std::vector<Card> cards;
    std::optional<std::string> note;
    std::optional<WorkspaceLayout> layout;
    std::optional<std::int64_t> revision;  // save counter checked against concurrent saves
    std::optional<std::string> project;
    std::optional<std::map<std::string, std::string>> worktrees;  // repository id -> active worktree

    // A new workspace: both dates `date`, everything optional absent.
    static Investigation make(Uuid id, std::string title, Timestamp date, std::vector<Card> cards = {});

    // Members this build does not know, as read (compact JSON object text,
    // "" for none); written back unchanged so that saving never drops what a
    // newer build stored.
    std::string unknownMembers;

    bool operator==(const Investigation&) const = default;
};

struct InvestigationSummary {
    Uuid id;
    std::string title;
    Timestamp updatedAt;
    std::int64_t cardCount = 0;
    std::int64_t flaggedCount = 0;
    std::optional<std::string> project;
    std::optional<std::string> note;

    static InvestigationSummary of(const Investigation& investigation);
    // The order a project's list of them comes in: the newest save first,
    // then by title (bytes of UTF-8: code-point order), then by id. The box
    // sorts by it, and a window that places one saved row itself as well.
    static bool listedBefore(const InvestigationSummary& a, const InvestigationSummary& b);

    bool operator==(const InvestigationSummary&) const = default;
};

struct NewInvestigation {
    std::string title;
    std::optional<std::string> project;
    bool operator==(const NewInvestigation&) const = default;
};

void to_json(nlohmann::json& j, const Investigation& v);
void from_json(const nlohmann::json& j, Investigation& v);
void to_json(nlohmann::json& j, const InvestigationSummary& v);
void from_json(const nlohmann::json& j, InvestigationSummary& v);
void to_json(nlohmann::json& j, const NewInvestigation& v);
void from_json(const nlohmann::json& j, NewInvestigation& v);

}  // namespace tolvan
