// list_workspaces, read_workspace and read_card.

#include "mcp-server/WorkspaceTools.h"

#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/workspace/Project.h"
#include "mcp-server/MCPLimits.h"
#include "mcp-server/TextGuards.h"

namespace tolvan {

namespace {

using namespace TextGuards;

// A numeric argument: absent gives the default; a value that is not a whole
// number, or one below zero, fails with `refusal`.
std::int64_t readRowsArgument(const WorkspaceTools::Arguments& arguments, const char* key, std::int64_t fallback,
                              const char* refusal) {
    const auto it = arguments.find(key);
    if (it == arguments.end()) return fallback;
    const std::optional<std::int64_t> value = it->second.intValue();
    // Zero is accepted. There is no upper bound here; callers that need one apply it to the
    // result.
    if (!value || *value < 0) throw ToolFailure(refusal);
    return *value;
}

// Folds only A to Z, which is enough for the hexadecimal digits of a uuid. An empty prefix matches
// any text, so the caller has to rule that out first.
bool readCaseInsensitivePrefix(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(prefix[i])) return false;
    }
    return true;
}

// Goes through JSONValue so that a card number given as text is read by the same intValue() as
// other numeric arguments; no value means the text is not a number.
std::optional<std::int64_t> readDecimal(std::string_view text) { return JSONValue(std::string(text)).intValue(); }

}  // namespace

// The common first step of read_workspace and read_card. A missing, non-string or empty id and a
// malformed one each fail with their own text before the box is asked; errors from the read itself
// pass through to dispatchTool.
WorkspaceTools::Loaded WorkspaceTools::loadWorkspace(const Arguments& arguments) {
    const auto it = arguments.find("workspace");
    const std::string* given = it == arguments.end() ? nullptr : it->second.stringValue();
    if (!given || given->empty()) throw ToolFailure("workspace is required: an id from list_workspaces");
    const std::string_view trimmed = trimWhitespaceAndLineEnds(*given);
    // The hyphenated form of a uuid has 36 characters, 32 digits and 4 hyphens. Any other length
    // is turned down without being parsed, while spaces or line ends around the id do no harm.
    const std::optional<Uuid> id = trimmed.size() == 36 ? Uuid::parse(trimmed) : std::nullopt;
    if (!id) throw ToolFailure(*given + " is not a workspace id: a uuid from list_workspaces");
    return Loaded{*id, reader_.workspace(*id)};
}

std::string WorkspaceTools::listWorkspaces(const std::optional<std::string>& project) {
    std::vector<Project> projects = reader_.projects();
    if (project) {
        // Filtering comes before the other reads, so an unknown project fails without fetching
        // connections or workspaces. A box with no projects and no filter is not an error and
        // gives just the heading.
        std::erase_if(projects, [&](const Project& p) { return p.id != *project; });
        if (projects.empty()) throw ToolFailure("no project " + *project + " on this box");
    }
    bool unreadable = false;
    // Read once for all projects. The local flag is not used further here, since labelOf reports
    // an unreadable list beside each id.
    const std::vector<ConnectionName> names = connectionsOrNone(unreadable);

    std::string answer = "tolvanbox: " + plural(static_cast<std::int64_t>(projects.size()), "project") +
                         ". ids in [brackets] go to read_workspace.\n" + std::string(dataNotice) + "\n";
    auto joined = [](const std::vector<std::string>& items) {
        std::string text;
        for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
        return text;
    };
    for (const Project& p : projects) {
        answer += "\nproject " + p.id + " " + quoted(p.name, 200);
        if (!p.repos.empty()) answer += "\n  repos: " + joined(p.repos);
        if (!p.folders.empty()) answer += "\n  folders: " + joined(p.folders);
        if (!p.connections.empty()) {
            std::vector<std::string> labels;
            for (const std::string& id : p.connections) labels.push_back(labelOf(id, names));
            answer += "\n  connections: " + joined(labels);
        }
        answer += "\n";
        // One read per project. Unlike the connection list, a failure here is not caught and ends
        // the whole call, so no partial listing is returned.
        const std::vector<InvestigationSummary> summaries = reader_.workspaces(p.id);
        // The cap applies to each project separately. The first entries are kept in the order the
        // reader gave them, and the rest are only counted in the cut line.
        const std::size_t listed = std::min<std::size_t>(summaries.size(), MCPLimits::listedWorkspaces);
        for (std::size_t i = 0; i < listed; ++i) {
            const InvestigationSummary& s = summaries[i];
            answer += "  - [" + s.id.text() + "] " + quoted(s.title, 200) + ": " +
                      cardCountLabel(s.cardCount, s.flaggedCount) + ", updated " +
                      secondsDate(s.updatedAt.millisSinceEpoch);
            if (s.note && !s.note->empty()) answer += ", note " + quoted(*s.note, 200);
            answer += "\n";
        }
        if (summaries.size() > listed)
            answer += "  [cut: " + std::to_string(summaries.size() - listed) + " older workspaces not listed]\n";
        if (summaries.empty()) answer += "  (no workspaces)\n";
    }
    return answer;
}

std::string WorkspaceTools::readWorkspace(const Arguments& arguments) {
    const Loaded loaded = loadWorkspace(arguments);
    // The cap also covers the default, and a larger request is lowered without an error. max_rows
    // 0 is valid.
    const std::int64_t maxRows = std::min(
        readRowsArgument(arguments, "max_rows", MCPLimits::workspaceRows, "max_rows must be a whole number \u2265 0"),
        MCPLimits::maxRows);
    bool unreadable = false;
    const std::vector<ConnectionName> names = connectionsOrNone(unreadable);
    const Investigation& w = loaded.workspace;
    std::int64_t flagged = 0;
    for (const Card& card : w.cards) flagged += card.flagged ? 1 : 0;

    std::string answer = "workspace [" + loaded.id.text() + "] " + quoted(w.title, 120) +
                         "\nproject: " + w.project.value_or("-") + ", " +
                         cardCountLabel(static_cast<std::int64_t>(w.cards.size()), flagged) + ", created " +
                         secondsDate(w.createdAt.millisSinceEpoch) + ", updated " +
                         secondsDate(w.updatedAt.millisSinceEpoch) + "\n" + std::string(dataNotice) + "\n";
    if (unreadable) answer += "connections: the box's connection list could not be read now\n";
    if (w.note && !w.note->empty()) answer += "\nworkspace note: " + quoted(*w.note, 500) + "\n";
    if (w.cards.empty()) return answer + "\n(no cards)\n";
    // Stops 1000 bytes short of the answer limit to leave room for the note that names the
    // remaining cards. That note grows with their number, and cutAnswer still bounds the final
    // text.
    constexpr std::size_t kBudget = MCPLimits::answerBytes - 1000;
    for (std::size_t i = 0; i < w.cards.size(); ++i) {
        const std::string block = renderCard(w.cards[i], i, w, names, maxRows, 0, false);
        if (answer.size() + block.size() <= kBudget) {
            answer += block;
            continue;
        }
        // Cards go in whole or not at all, and the first that does not fit ends the listing, even
        // if a later one is small enough. Numbers count from 1, as read_card expects: if the
        // fourth of five cards does not fit, the note may read "4 sql, 5 note".
        std::string left;
        for (std::size_t j = i; j < w.cards.size(); ++j)
            left += (left.empty() ? "" : ", ") + std::to_string(j + 1) + " " +
                    std::string(kindName(w.cards[j].body.kind()));
        answer += "\n[cut: cards " + left + " not shown, the answer would pass " +
                  std::to_string(MCPLimits::answerBytes) + " bytes. read_card each]\n";
        break;
    }
    return answer;
}

std::string WorkspaceTools::readCard(const Arguments& arguments) {
    const Loaded loaded = loadWorkspace(arguments);
    const Investigation& w = loaded.workspace;

    const auto it = arguments.find("card");
    std::string text;
    if (it != arguments.end()) {
        // A JSON number is turned into text, so 2 and "2" take the same path below.
        if (const std::string* s = it->second.stringValue()) text = *s;
        else if (const auto n = it->second.intValue(); n && it->second.kind() != JSONValue::Kind::String)
            text = std::to_string(*n);
    }
    if (text.empty()) throw ToolFailure("card is required: its number (1 = first) or its id");
    std::optional<std::size_t> position;
    // Texts of up to three characters are read only as a number: "12" means the card at index 11.
    // Longer ones are first tried as the start of a card id, where the first match in card order
    // wins, and then as a number. So "1234" picks a card whose id begins that way before it can
    // mean card 1234.
    if (graphemeCount(text) > 3) {
        for (std::size_t i = 0; i < w.cards.size() && !position; ++i)
            if (readCaseInsensitivePrefix(w.cards[i].id.text(), text)) position = i;
    }
    if (!position) {
        if (const auto n = readDecimal(text)) {
            // Checked before the subtraction and the cast: 0 would otherwise become a huge
            // unsigned index. In a workspace without cards, every number fails here.
            if (*n < 1 || *n > static_cast<std::int64_t>(w.cards.size()))
                throw ToolFailure("the workspace has " + plural(static_cast<std::int64_t>(w.cards.size()), "card") +
                                  ", no card " + std::to_string(*n));
            position = static_cast<std::size_t>(*n - 1);
        } else {
            throw ToolFailure("no card " + text + " in this workspace");
        }
    }
    const std::int64_t maxRows = std::min(
        readRowsArgument(arguments, "max_rows", MCPLimits::cardRows, "max_rows must be a whole number \u2265 0"),
        MCPLimits::maxRows);
    // Not compared with the size of the saved result here; renderCard receives the offset as
    // given.
    const std::int64_t rowOffset =
        readRowsArgument(arguments, "row_offset", 0, "row_offset must be a whole number \u2265 0");
    bool unreadable = false;
    const std::vector<ConnectionName> names = connectionsOrNone(unreadable);

    std::string answer = "workspace [" + loaded.id.text() + "] " + quoted(w.title, 120) + ", card " +
                         std::to_string(*position + 1) + " of " + std::to_string(w.cards.size()) + "\n" +
                         std::string(dataNotice) + "\n";
    if (unreadable) answer += "connections: the box's connection list could not be read now\n";
    // The final true asks for the full form, where read_workspace passes false and a row offset of
    // 0.
    return answer + renderCard(w.cards[*position], *position, w, names, maxRows, rowOffset, true);
}

}  // namespace tolvan
