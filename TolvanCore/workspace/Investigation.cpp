/*
 * Builds, summarizes, orders and serializes saved workspaces. A field list per type serves both
 * encoding and decoding. Only the full workspace carries unknown members through a read and a
 * write; the summary is derived from it, and the creation request holds no more than a title and a
 * project.
 */
#include "TolvanCore/workspace/Investigation.h"

#include <algorithm>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// unknownMembers is not listed, since it is no wire field of its own; the encoder gets it as a
// separate argument.
constexpr auto kInvestigationFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("title", v.title);
    field("createdAt", v.createdAt);
    field("updatedAt", v.updatedAt);
    field("cards", v.cards);
    field("note", v.note);
    field("layout", v.layout);
    field("revision", v.revision);
    field("project", v.project);
    field("worktrees", v.worktrees);
};

constexpr auto kSummaryFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("title", v.title);
    field("updatedAt", v.updatedAt);
    field("cardCount", v.cardCount);
    field("flaggedCount", v.flaggedCount);
    field("project", v.project);
    field("note", v.note);
};

constexpr auto kNewFields = [](auto& v, auto& field) {
    field("title", v.title);
    field("project", v.project);
};

}  // namespace

Investigation Investigation::make(Uuid id, std::string title, Timestamp date, std::vector<Card> cards) {
    Investigation out;
    out.id = id;
    out.title = std::move(title);
    out.createdAt = date;
    out.updatedAt = date;
    out.cards = std::move(cards);
    return out;
}

// Both counts are computed from the cards at the time of the call: three cards with one flagged
// give 3 and 1. The summary is a copy and does not follow later changes, so it must be made again
// after an edit.
InvestigationSummary InvestigationSummary::of(const Investigation& investigation) {
    return InvestigationSummary{
        .id = investigation.id,
        .title = investigation.title,
        .updatedAt = investigation.updatedAt,
        .cardCount = static_cast<std::int64_t>(investigation.cards.size()),
        .flaggedCount = static_cast<std::int64_t>(std::count_if(investigation.cards.begin(), investigation.cards.end(),
                                                                [](const Card& card) { return card.flagged; })),
        .project = investigation.project,
        .note = investigation.note,
    };
}

// The date comparison is reversed to put newer rows first, while title and id ascend. With equal
// dates, "Alpha" comes before "Beta". The id settles equal titles, so rows with different ids have
// one fixed order however they arrive. Two equal rows give false both ways, as std::sort requires.
bool InvestigationSummary::listedBefore(const InvestigationSummary& a, const InvestigationSummary& b) {
    if (a.updatedAt != b.updatedAt) return a.updatedAt > b.updatedAt;
    if (a.title != b.title) return a.title < b.title;
    return a.id < b.id;
}

void to_json(nlohmann::json& j, const Investigation& v) {
    encodeRecordKeeping(j, v, kInvestigationFields, v.unknownMembers);
}
void from_json(const nlohmann::json& j, Investigation& v) {
    decodeRecord(j, v, kInvestigationFields, "Investigation");
    // Reads the same JSON a second time for the members the field list does not name. Without this
    // step, the next save would lose them.
    v.unknownMembers = unknownMembers<Investigation>(j, kInvestigationFields);
}
void to_json(nlohmann::json& j, const InvestigationSummary& v) { encodeRecord(j, v, kSummaryFields); }
void from_json(const nlohmann::json& j, InvestigationSummary& v) {
    decodeRecord(j, v, kSummaryFields, "InvestigationSummary");
}
void to_json(nlohmann::json& j, const NewInvestigation& v) { encodeRecord(j, v, kNewFields); }
void from_json(const nlohmann::json& j, NewInvestigation& v) { decodeRecord(j, v, kNewFields, "NewInvestigation"); }

}  // namespace tolvan
