// search_notes: where a word occurs in the saved workspaces' titles, notes,
// note cards, query texts, card summaries and provenance labels.

#include "TolvanCore/text/Redaction.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/workspace/Project.h"
#include "mcp-server/CardTexts.h"
#include "mcp-server/MCPLimits.h"
#include "mcp-server/TextGuards.h"
#include "mcp-server/WorkspaceTools.h"

namespace tolvan {

namespace {

using namespace TextGuards;

// Whole characters kept on each side of a match, not bytes.
constexpr std::size_t kSnippetReach = 80;

// The first occurrence of the folded query in a text, ignoring letter case
// and diacritics, as a range of whole characters [first, last).
std::optional<std::pair<std::size_t, std::size_t>> searchOccurrence(const std::vector<std::string_view>& clusters,
                                                                    const std::string& foldedQuery) {
    // An empty query would be found at offset 0, and the index at + size - 1 below would then wrap
    // around.
    if (foldedQuery.empty()) return std::nullopt;
    std::string folded;
    std::vector<std::size_t> clusterAt;  // folded byte offset -> index of the character it came from
    // Folding can change the length of a character, so each folded byte records its source. The
    // characters "a", "ß" fold to "ass" with clusterAt {0, 1, 1}; the query "as" ends inside the
    // "ß" and gives the range [0, 2), which takes in the whole character.
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        const std::string piece = searchFolded(clusters[i]);
        folded += piece;
        clusterAt.insert(clusterAt.end(), piece.size(), i);
    }
    const std::size_t at = folded.find(foldedQuery);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t first = clusterAt[at];
    const std::size_t last = clusterAt[at + foldedQuery.size() - 1] + 1;
    return std::make_pair(first, last);
}

// Joins the characters [from, to); to must not exceed the number of clusters.
std::string searchJoin(const std::vector<std::string_view>& clusters, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) text.append(clusters[i]);
    return text;
}

}  // namespace

// Works in two passes: it first loads the workspaces up to the cap, then searches every text of
// the loaded ones. Bad arguments throw a ToolFailure, which the server hands to the agent as the
// tool's answer.
std::string WorkspaceTools::searchNotes(const Arguments& arguments) {
    const auto queryIt = arguments.find("query");
    const std::string* given = queryIt == arguments.end() ? nullptr : queryIt->second.stringValue();
    // A missing query and one that is not a string both become empty, and so fail the same length
    // check.
    const std::string queryText = given ? std::string(trimWhitespaceAndLineEnds(*given)) : std::string();
    // Counted in characters as a reader sees them: a lone "é" is refused although it takes two
    // bytes.
    if (graphemeCount(queryText) < 2) throw ToolFailure("query is required, at least 2 characters");
    const std::string foldedQuery = searchFolded(queryText);

    std::optional<std::string> project;
    if (const auto it = arguments.find("project"); it != arguments.end() && it->second.stringValue())
        project = *it->second.stringValue();
    std::vector<Project> projects = reader_.projects();
    // An unknown project is a failure and not an empty answer, so a mistyped id is not taken for a
    // search without matches.
    if (project) {
        std::erase_if(projects, [&](const Project& p) { return p.id != *project; });
        if (projects.empty()) throw ToolFailure("no project " + *project + " on this box");
    }

    std::vector<std::pair<Uuid, Investigation>> loaded;
    std::int64_t notSearched = 0, unreadable = 0;
    for (const Project& p : projects) {
        for (const InvestigationSummary& summary : reader_.workspaces(p.id)) {
            // The cap of 300 spans all projects and counts loaded workspaces, so unreadable ones
            // do not use it up. The loop goes on past it only to count what is left out.
            if (static_cast<std::int64_t>(loaded.size()) >= MCPLimits::searchWorkspaces) {
                ++notSearched;
                continue;
            }
            try {
                loaded.emplace_back(summary.id, reader_.workspace(summary.id));
            } catch (const std::exception&) {
                // One unreadable workspace does not fail the search; it is counted and reported at
                // the end.
                ++unreadable;
            }
        }
    }

    std::int64_t matches = 0;
    std::vector<std::string> lines;
    for (const auto& [id, w] : loaded) {
        std::vector<std::pair<std::string, std::string>> texts;  // where, text
        texts.emplace_back("title", w.title);
        if (w.note) texts.emplace_back("workspace note", *w.note);
        for (std::size_t i = 0; i < w.cards.size(); ++i) {
            const Card& card = w.cards[i];
            // Card numbers start at 1, so w.cards[0] is "card 1".
            const std::string where =
                "card " + std::to_string(i + 1) + " (" + std::string(kindName(card.body.kind())) + ")";
            texts.emplace_back(where, CardTexts::searched(card.body));
            if (card.origin) texts.emplace_back(where + " provenance", card.origin->label);
        }
        for (const auto& [where, text] : texts) {
            // Redacted before matching, so a search cannot confirm a hidden value. The clusters
            // are views into this string, which therefore has to outlive them.
            const std::string redacted = Redaction::redact(text);
            const std::vector<std::string_view> clusters = graphemeClusters(redacted);
            const auto found = searchOccurrence(clusters, foldedQuery);
            if (!found) continue;
            // Counted before the cap on lines, so the total in the answer is complete. A text
            // counts once, however often the word occurs in it.
            ++matches;
            if (static_cast<std::int64_t>(lines.size()) >= MCPLimits::searchMatches) continue;
            // A match at [100, 105) in 300 characters gives the snippet [20, 185) with an ellipsis
            // at both ends. One that starts at 80 or earlier reaches back to the beginning and has
            // no leading ellipsis.
            const std::size_t from = found->first > kSnippetReach ? found->first - kSnippetReach : 0;
            const std::size_t to = std::min(clusters.size(), found->second + kSnippetReach);
            const std::string snippet = std::string(from > 0 ? "\u2026" : "") + searchJoin(clusters, from, to) +
                                        (to < clusters.size() ? "\u2026" : "");
            lines.push_back("- [" + id.text() + "] " + quoted(w.title, 120) + ", " + where + ": " +
                            quoted(snippet, 400));
        }
    }

    std::string answer =
        std::to_string(matches) + " match" + (matches == 1 ? "" : "es") + " for " + quoted(queryText, 200) + " in " +
        plural(static_cast<std::int64_t>(loaded.size()), "workspace") + ".\n" + std::string(dataNotice) + "\n";
    for (std::size_t i = 0; i < lines.size(); ++i) answer += (i == 0 ? "" : "\n") + lines[i];
    // With 63 matches, 50 are listed and the note reports 13 more.
    if (matches > static_cast<std::int64_t>(lines.size()))
        answer += "\n[cut: " + std::to_string(matches - static_cast<std::int64_t>(lines.size())) +
                  " more matches not shown, search for something narrower]";
    if (notSearched > 0) answer += "\n[cut: " + std::to_string(notSearched) + " older workspaces not searched]";
    // A search that left workspaces out says so, so that no match is taken for no match.
    if (unreadable > 0)
        answer += "\n[" + plural(unreadable, "saved workspace") + " could not be read and " +
                  (unreadable == 1 ? "was" : "were") + " not searched]";
    return answer;
}

}  // namespace tolvan
