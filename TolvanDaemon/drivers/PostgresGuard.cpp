/*
 * Reads Postgres statement text as tokens to answer two questions: which transaction control
 * statement it holds, and whether it would act outside a read-only transaction under a role with
 * server rights. roleRights turns a four-cell row into a list of right names, and postgresGuard
 * takes that list and gives back a refusal text, or nullopt to let the statement pass. Both checks
 * drop comments first and track parenthesis depth. Only constant tables outlive a call.
 */
#include "TolvanDaemon/drivers/PostgresGuard.h"

#include <algorithm>
#include <utility>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "TolvanCore/sql/SQLLexer.h"

namespace tolvan {
namespace {

bool isGuarded(std::string_view name) {
    const auto& names = guardedFunctionNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// What calling a guarded function does, for its refusal.
std::string whatCalling(const std::string& name) {
    // A read-only transaction leaves other sessions alone; these do not.
    if (name == "pg_terminate_backend") return name + " stops another session";
    if (name == "pg_cancel_backend") return name + " stops another session's statement";
    return name + " reaches outside the read-only transaction";
}

// The first guarded name among the words (runs of letters, digits and "_")
// of a lower-cased string literal.
std::optional<std::string> guardedWordIn(std::string_view text) {
    // U8_NEXT reads unsigned bytes and moves an int32_t index, so the view is recast and its
    // length narrowed once here.
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    int32_t wordStart = -1;
    // Closes the open word, if there is one, and tests it whole. In "select pg_ls_dir('/')" the
    // word opens at 7 and the "(" at 16 closes it, so bytes 7 to 15 are compared. A separator that
    // follows another finds wordStart at -1 and yields nothing.
    const auto endWord = [&](int32_t end) -> std::optional<std::string> {
        if (wordStart < 0) return std::nullopt;
        const std::string_view word =
            text.substr(static_cast<std::size_t>(wordStart), static_cast<std::size_t>(end - wordStart));
        wordStart = -1;
        if (isGuarded(word)) return std::string(word);
        return std::nullopt;
    };
    while (i < length) {
        const int32_t at = i;
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        // U8_NEXT gives a negative c for ill-formed bytes, which therefore separate words like
        // punctuation does.
        const bool wordChar = c == '_' || (c >= 0 && (u_isalpha(c) || u_isdigit(c)));
        if (wordChar) {
            if (wordStart < 0) wordStart = at;
        } else if (auto found = endWord(at)) {
            return found;
        }
    }
    // A word that runs to the end of the text has no separator after it, so it is tested here.
    return endWord(length);
}

}  // namespace

// Entries must be lower case, since isGuarded compares them exactly and string literals are
// lower-cased before the search.
const std::vector<std::string_view>& guardedFunctionNames() {
    static const std::vector<std::string_view> names{
        "lo_export",
        "lo_import",
        "pg_read_file",
        "pg_read_binary_file",
        "pg_ls_dir",
        "pg_file_write",
        "pg_file_rename",
        "pg_file_unlink",
        "pg_file_sync",
        "pg_logdir_ls",
        "dblink",
        "dblink_exec",
        "dblink_connect",
        "dblink_connect_u",
        "dblink_send_query",
        "dblink_open",
        "query_to_xml",
        "query_to_xmlschema",
        "query_to_xml_and_xmlschema",
        "pg_terminate_backend",
        "pg_cancel_backend",
    };
    return names;
}

namespace {

// The control statement named by the leading words of one statement.
std::optional<std::string> transactionControlOf(const std::vector<std::string>& words) {
    if (words.empty()) return std::nullopt;
    // Gives an empty string past the end, so a bare "commit" can be asked for its second and third
    // word.
    const auto word = [&](std::size_t i) { return i < words.size() ? words[i] : std::string(); };
    const std::string& first = words[0];
    if (first == "start") return std::string("START TRANSACTION");
    // Preparing would hand the run's own transaction to the server to keep,
    // with its locks, after the run ends.
    if (first == "prepare" && word(1) == "transaction") return std::string("PREPARE TRANSACTION");
    if (first == "commit" || first == "rollback") {
        // These act on a transaction that was prepared earlier, not on the one that is open.
        if (word(1) == "prepared") return std::nullopt;
        // The optional WORK or TRANSACTION moves "to" one place on: "rollback work to a" has it at
        // index 2.
        const bool toSavepoint =
            word(1) == "to" || ((word(1) == "work" || word(1) == "transaction") && word(2) == "to");
        if (first == "rollback" && toSavepoint) return std::string("ROLLBACK TO");
        return first == "commit" ? std::string("COMMIT") : std::string("ROLLBACK");
    }
    static constexpr std::pair<std::string_view, std::string_view> kControls[] = {
        {"begin", "BEGIN"}, {"end", "END"}, {"abort", "ABORT"}, {"savepoint", "SAVEPOINT"}, {"release", "RELEASE"}};
    for (const auto& [control, label] : kControls)
        if (first == control) return std::string(label);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> postgresTransactionControl(std::string_view sql) {
    // The server drops empty statements and comments before the one it runs,
    // so every statement of the text is read from its first word on: symbols
    // before that word (";", a vertical tab the server may take for space)
    // start nothing the server would run instead.
    std::vector<std::string> words;
    bool wordsEnded = false;
    int depth = 0;
    for (const SQLToken8& t : SQLLexer::tokenize(sql, SQLDialect::postgres)) {
        if (t.kind == SQLTokenKind::Comment) continue;
        if (t.isSymbol("(")) ++depth;
        if (t.isSymbol(")")) depth = std::max(0, depth - 1);
        // A semicolon inside parentheses, as between the actions of a CREATE RULE, does not end
        // the statement.
        if (depth == 0 && t.isSymbol(";")) {
            if (auto control = transactionControlOf(words)) return control;
            words.clear();
            wordsEnded = false;
            continue;
        }
        // transactionControlOf looks at no more than three words. For "select 1; commit" the
        // number ends the first list at "select", the semicolon clears it, and "commit" is then
        // found.
        if (wordsEnded || words.size() == 3) continue;
        if (t.kind == SQLTokenKind::Word) words.push_back(t.lower());
        else if (!words.empty()) wordsEnded = true;
    }
    // The last statement may have no semicolon after it.
    return transactionControlOf(words);
}

std::vector<std::string> roleRights(const std::optional<QueryResult::Row>& row) {
    // An unreadable answer still gives a non-empty list, so postgresGuard keeps checking instead
    // of taking the role for one without rights.
    if (!row || row->size() != 4) return {std::string(kRoleRightsUnreadable)};
    // The order must match the row's columns, as cell i decides name i. A cell counts only as the
    // exact text "true", which a boolean cast to text gives, while the plain output "t" does not.
    static const char* const kPostgresGuardNames[] = {"superuser", "pg_execute_server_program", "pg_write_server_files",
                                                      "pg_read_server_files"};
    std::vector<std::string> rights;
    for (std::size_t i = 0; i < 4; ++i)
        if ((*row)[i] == "true") rights.emplace_back(kPostgresGuardNames[i]);
    return rights;
}

std::string serverRightsRefusal(std::string_view what, const std::vector<std::string>& rights) {
    std::string joined;
    for (const std::string& right : rights) {
        if (!joined.empty()) joined += ", ";
        joined += right;
    }
    std::string out = "refused: ";
    out += what;
    out += ", and this connection's role has ";
    out += joined;
    out +=
        ". a read-only transaction does not stop that. connect with a role without superuser / "
        "pg_execute_server_program / pg_write_server_files to run it";
    return out;
}

std::optional<std::string> postgresGuard(std::string_view sql, const std::vector<std::string>& rights) {
    if (rights.empty()) return std::nullopt;
    const auto refuse = [&](std::string_view what) { return serverRightsRefusal(what, rights); };

    std::vector<SQLToken8> tokens = SQLLexer::tokenize(sql, SQLDialect::postgres);
    // With comments gone, a name and its "(" are neighbours in the list even when a comment stood
    // between them.
    std::erase_if(tokens, [](const SQLToken8& t) { return t.kind == SQLTokenKind::Comment; });

    // The statement without its parenthesised parts.
    std::vector<const SQLToken8*> top;
    // top points into tokens, so tokens must not change from here on. For COPY (SELECT 'a') TO 'f'
    // it holds just copy, to and 'f'.
    int depth = 0;
    for (const SQLToken8& t : tokens) {
        if (t.isSymbol("(")) {
            ++depth;
        } else if (t.isSymbol(")")) {
            depth = std::max(0, depth - 1);
        } else if (depth == 0) {
            top.push_back(&t);
        }
    }

    const auto first =
        std::find_if(tokens.begin(), tokens.end(), [](const SQLToken8& t) { return t.kind == SQLTokenKind::Word; });
    if (first != tokens.end()) {
        const std::string word = first->lower();
        // The body is a string in some procedural language, so it is refused whatever it says.
        if (word == "do") return refuse("a DO block runs code this check cannot read");
        if (word == "copy") {
            const auto has = [&](std::string_view w) {
                return std::find_if(top.begin(), top.end(), [&](const SQLToken8* t) {
                    return t->kind == SQLTokenKind::Word && t->lower() == w;
                });
            };
            // Only top-level words count, so a column in COPY t (program) FROM STDIN does not
            // match.
            if (has("program") != top.end()) return refuse("COPY … PROGRAM runs a command on the db server");
            // STDIN and STDOUT are words, not strings, so copies to and from the client pass this
            // test.
            const auto literalAfter = [&](std::string_view w) {
                auto it = has(w);
                return it != top.end() && it + 1 != top.end() && (*(it + 1))->kind == SQLTokenKind::String;
            };
            if (literalAfter("to")) return refuse("COPY … TO '<file>' writes a file on the db server");
            if (literalAfter("from")) return refuse("COPY … FROM '<file>' reads a file on the db server");
        }
    }

    for (std::size_t j = 0; j < tokens.size(); ++j) {
        const SQLToken8& t = tokens[j];
        if (t.kind == SQLTokenKind::String) {
            // A string can carry SQL that something else runs, so here the name alone is enough,
            // with no "(" after it.
            if (auto word = guardedWordIn(t.lower())) return refuse(whatCalling(*word));
            continue;
        }
        if (t.kind != SQLTokenKind::Word && t.kind != SQLTokenKind::Quoted) continue;
        const bool hasNext = j + 1 < tokens.size();
        // Unicode escapes can spell a guarded name unseen: U&"\0064blink" is dblink. The three
        // tokens must touch, which keeps apart u & "x", a plain bitwise operation on a column u.
        if (t.kind == SQLTokenKind::Word && t.lower() == "u" && j + 2 < tokens.size()) {
            const SQLToken8& amp = tokens[j + 1];
            const SQLToken8& quoted = tokens[j + 2];
            if (amp.isSymbol("&") && amp.range.location == t.end() &&
                (quoted.kind == SQLTokenKind::Quoted || quoted.kind == SQLTokenKind::String) &&
                quoted.range.location == amp.end())
                return refuse("a U& name or string hides what it calls");
        }
        // Outside strings a guarded name matters only as a call, so a column of the same name
        // passes. Tokens at every depth are visited, which covers calls in subqueries and
        // arguments.
        if (hasNext && tokens[j + 1].isSymbol("(")) {
            const std::string name = t.name();
            if (isGuarded(name)) return refuse(whatCalling(name));
        }
    }
    return std::nullopt;
}

}  // namespace tolvan
