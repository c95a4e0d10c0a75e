/*
 * Splits SQL into tokens and judges statements by them: whether one would end the transaction
 * around it, whether it reaches beyond that transaction by the login's rights, and which command
 * tag its result gets. implicitCommit, check and commandTag each call tokens first and pass the
 * list to helpers such as compoundStatement, implicitCommitVerb and words. The first two return
 * the text of a refusal, or no value when no rule matches. Nothing is kept between calls.
 */
#include "TolvanDaemon/drivers/MySQLGuard.h"

#include <algorithm>
#include <array>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

using Kind = MySQLGuard::Token::Kind;

// Decodes to code points so that the tokenizer can look ahead by index. An invalid sequence
// becomes U+FFFD, and each step consumes at least one byte, so broken input cannot stall the loop.
std::vector<char32_t> scalarsOf(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

// Four bytes hold the longest UTF-8 form. A value that is no valid code point, such as a
// surrogate, adds nothing.
void appendUtf8(std::string& out, char32_t c) {
    char buffer[4];
    int32_t at = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<std::uint8_t*>(buffer), at, 4, static_cast<UChar32>(c), error);
    if (!error) out.append(buffer, static_cast<std::size_t>(at));
}

bool isLetter(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }
bool isWhite(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE); }
bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
// Characters above 0x7F all continue a name, including the U+FFFD that stands for broken bytes.
bool continuesName(char32_t c) { return isLetter(c) || isDigit(c) || c == U'$' || c == U'_' || c > 0x7F; }

// Keywords are compared in this form. The root locale keeps the result the same on every machine;
// Turkish rules, for instance, would turn "I" into a dotless i.
std::string lowercased(const std::string& text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out = text;
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return out;
    }
    std::string out;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

std::string capitals(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

bool isOneOf(std::string_view word, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

}  // namespace

// One pass over the code points, where the order of the branches matters: comment openers are
// tested before the symbol branch would take their first character, and digits before names.
// "SELECT `a` FROM t -- x" gives the words select, from and t with the quoted name a between them;
// the comment leaves nothing.
std::vector<MySQLGuard::Token> MySQLGuard::tokens(std::string_view sql) {
    const std::vector<char32_t> s = scalarsOf(sql);
    const std::size_t n = s.size();
    std::vector<Token> out;
    std::size_t i = 0;
    const auto skipLine = [&] {
        while (i < n && s[i] != U'\n') ++i;
    };
    while (i < n) {
        const char32_t c = s[i];
        if (isWhite(c)) {
            ++i;
        } else if (c == U'\'' || c == U'"' || c == U'`') {
            std::string content;
            std::size_t j = i + 1;
            while (j < n) {
                // A backslash escapes the next character in strings but not in backtick names. The
                // character is kept as written, not translated: the two characters \n in a string
                // add "n".
                if (c != U'`' && s[j] == U'\\' && j + 1 < n) {
                    appendUtf8(content, s[j + 1]);
                    j += 2;
                } else if (s[j] == c) {
                    // A doubled quote stands for one quote character: 'a''b' has the content a'b.
                    if (j + 1 < n && s[j + 1] == c) {
                        appendUtf8(content, c);
                        j += 2;
                    } else {
                        ++j;
                        break;
                    }
                } else {
                    appendUtf8(content, s[j]);
                    ++j;
                }
            }
            // Content is stored without its quotes and in its own case. A quote that is never
            // closed takes the rest of the text and still gives a token.
            out.push_back({c == U'`' ? Kind::Quoted : Kind::String, std::move(content)});
            i = j;
        } else if (c == U'*' && i + 1 < n && s[i + 1] == U'/') {
            // The end of a /*! ... */ section whose content was read as code.
            i += 2;
        } else if (c == U'-' && i + 1 < n && s[i + 1] == U'-' && (i + 2 >= n || isWhite(s[i + 2]))) {
            // Two dashes open a comment only before white space or the end of the text, so "5--2"
            // remains a number, two minus signs and a number.
            skipLine();
        } else if (c == U'#') {
            skipLine();
        } else if (c == U'/' && i + 1 < n && s[i + 1] == U'*') {
            if (i + 2 < n && s[i + 2] == U'!') {
                i += 3;
                while (i < n && isDigit(s[i])) ++i;
            } else if (i + 3 < n && s[i + 2] == U'M' && s[i + 3] == U'!') {
                // MariaDB's own form of the executed section, treated the same way.
                i += 4;
                while (i < n && isDigit(s[i])) ++i;
            } else {
                std::size_t j = i + 2;
                while (j < n && !(s[j] == U'*' && j + 1 < n && s[j + 1] == U'/')) ++j;
                // A comment that is never closed swallows the rest of the text.
                i = j < n ? j + 2 : n;
            }
        } else if (isDigit(c)) {
            // Letters and dots are taken along, so "1.5e3" and "0x1F" are one token each.
            std::string text;
            std::size_t j = i;
            while (j < n && (continuesName(s[j]) || s[j] == U'.')) appendUtf8(text, s[j++]);
            out.push_back({Kind::Number, std::move(text)});
            i = j;
        } else if (isLetter(c) || c == U'$' || c == U'_' || c > 0x7F) {
            std::string text;
            std::size_t j = i;
            while (j < n && continuesName(s[j])) appendUtf8(text, s[j++]);
            // Only words are lowercased; whoever searches a string or a quoted name has to allow
            // for its case.
            out.push_back({Kind::Word, lowercased(text)});
            i = j;
        } else {
            std::string text;
            appendUtf8(text, c);
            // Symbols are single characters, so ":=" arrives as two tokens.
            out.push_back({Kind::Symbol, std::move(text)});
            ++i;
        }
    }
    return out;
}

// Also true for empty text and for comments alone, since both give an empty token list.
bool MySQLGuard::hasNoStatement(std::string_view sql) {
    const auto all = tokens(sql);
    return std::all_of(all.begin(), all.end(), [](const Token& t) { return t.kind == Kind::Symbol && t.text == ";"; });
}

// Removes semicolons and white space from the end only: "SELECT 1; \n" becomes "SELECT 1". A
// trailing comment stays.
std::string MySQLGuard::trimmed(std::string_view sql) {
    const std::vector<std::string_view> clusters = graphemeClusters(sql);
    std::size_t keep = clusters.size();
    while (keep > 0) {
        const std::string_view cluster = clusters[keep - 1];
        const std::vector<char32_t> scalars = scalarsOf(cluster);
        // "\r\n" is one cluster of two code points, so the test for a single white-space character
        // would miss it.
        const bool drop = cluster == ";" || cluster == "\r\n" || (scalars.size() == 1 && isWhite(scalars[0]));
        if (!drop) break;
        --keep;
    }
    if (keep == 0) return {};
    const std::string_view last = clusters[keep - 1];
    // The cut is found by pointer distance, which requires the clusters to be views into sql
    // itself and not into a copy.
    return std::string(sql.substr(0, static_cast<std::size_t>(last.data() + last.size() - sql.data())));
}

// Strings and quoted names are left out, so a column written as `commit` is not taken for the
// keyword.
std::vector<std::string> MySQLGuard::words(const std::vector<Token>& tokens) {
    std::vector<std::string> out;
    for (const Token& token : tokens)
        if (token.kind == Kind::Word) out.push_back(token.text);
    return out;
}

// The lowercase verb that decides what a statement does. For WITH it is the first data verb
// outside parentheses: "WITH a AS (SELECT 1) DELETE FROM t" gives "delete", because the inner
// SELECT stands at depth 1.
std::string MySQLGuard::verb(const std::vector<Token>& tokens) {
    const auto first = std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == Kind::Word; });
    if (first == tokens.end()) return {};
    if (first->text != "with") return first->text;
    int depth = 0;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.kind == Kind::Symbol && token.text == "(") {
            ++depth;
        } else if (token.kind == Kind::Symbol && token.text == ")") {
            // Kept at zero or above, so a stray ")" does not hide the verbs after it.
            depth = std::max(0, depth - 1);
        } else if (depth == 0 && token.kind == Kind::Word &&
                   isOneOf(token.text, {"select", "insert", "update", "delete", "replace", "values", "table"})) {
            return token.text;
        }
    }
    return "select";
}

// Names the statement in capitals when it belongs to those that end or commit a transaction. The
// early tests handle first words whose effect depends on the second one; the list after them needs
// the first word alone.
std::optional<std::string> MySQLGuard::implicitCommitVerb(const std::vector<Token>& tokens) {
    const std::vector<std::string> w = words(tokens);
    if (w.empty()) return std::nullopt;
    const std::string& first = w[0];
    const std::string second = w.size() > 1 ? w[1] : std::string();
    // Creating or dropping a temporary table does not commit in MySQL, so this exception must come
    // before the list that contains both verbs.
    if ((first == "create" || first == "drop") && second == "temporary") return std::nullopt;
    if (first == "load" && second == "index") return "LOAD INDEX";
    if (first == "start" && second != "transaction") return "START " + capitals(second);
    if (first == "set") {
        // One SET can assign several variables, so the name is looked for among all words: "SET @a
        // = 1, autocommit = 1" is found as well.
        if (std::find(w.begin(), w.end(), "autocommit") != w.end()) return "SET autocommit";
        if (second == "password") return "SET PASSWORD";
        return std::nullopt;
    }
    if (!isOneOf(first, {"alter",    "create",  "drop",      "rename",  "truncate", "grant",  "revoke", "lock",
                         "unlock",   "install", "uninstall", "analyze", "cache",    "check",  "flush",  "optimize",
                         "repair",   "reset",   "purge",     "stop",    "change",   "xa",     "import", "clone",
                         "shutdown", "restart", "begin",     "commit",  "rollback", "release"}))
        return std::nullopt;
    if (isOneOf(first,
                {"create", "drop", "alter", "rename", "analyze", "check", "optimize", "repair", "lock", "flush"})) {
        // Steps over modifiers to the kind of object: "CREATE OR REPLACE VIEW v" gives "CREATE
        // VIEW".
        for (std::size_t k = 1; k < w.size(); ++k) {
            if (isOneOf(w[k],
                        {"or",        "replace", "temporary", "unique",   "fulltext",           "spatial",   "online",
                         "ignore",    "definer", "sql",       "security", "algorithm",          "undefined", "merge",
                         "temptable", "if",      "not",       "exists",   "no_write_to_binlog", "local"}))
                continue;
            const std::vector<char32_t> scalars = scalarsOf(w[k]);
            // A word with a digit or underscore is taken for a name, not a kind of object, and is
            // kept out of the label: "CREATE DEFINER=app_user ..." gives just "CREATE".
            if (!std::all_of(scalars.begin(), scalars.end(), isLetter)) return capitals(first);
            return capitals(first) + " " + capitals(w[k]);
        }
        return capitals(first);
    }
    return capitals(first);
}

// Returns a label that fits into the middle of a refusal, or no value for an ordinary statement.
// Both implicitCommit and check depend on it to stop statements whose bodies their other rules do
// not examine.
std::optional<std::string> MySQLGuard::compoundStatement(const std::vector<Token>& tokens) {
    // The statement starts at its first word: the server skips empty
    // statements, and no other symbol can stand before a compound statement.
    const auto first =
        std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind != Kind::Symbol; });
    if (first == tokens.end()) return std::nullopt;
    const auto next = first + 1;
    // These two helpers test for the end of the list before they read a token, so a statement of a
    // single word can be passed through them.
    const auto isSymbol = [&](auto at, std::string_view symbol) {
        return at != tokens.end() && at->kind == Kind::Symbol && at->text == symbol;
    };
    const auto isWord = [&](auto at) { return at != tokens.end() && at->kind == Kind::Word; };
    // "name: BEGIN ... END name", "name: LOOP ..." (the label may be quoted).
    if ((first->kind == Kind::Word || first->kind == Kind::Quoted) && isSymbol(next, ":")) {
        // "a: LOOP" gives "a labelled LOOP"; BEGIN or anything else after the colon gives "a
        // labelled block".
        const auto labelled = next + 1;
        if (isWord(labelled) && isOneOf(labelled->text, {"if", "case", "while", "repeat", "loop", "for"}))
            return "a labelled " + capitals(labelled->text);
        return std::string("a labelled block");
    }
    if (first->kind != Kind::Word) return std::nullopt;
    const std::string& word = first->text;
    if (isOneOf(word, {"if", "case", "while", "repeat", "loop", "for"})) return capitals(word);
    if (word == "begin") {
        // NOT ATOMIC is how MariaDB marks a block outside a stored routine, which sets it apart
        // from the BEGIN that opens a transaction.
        if (isWord(next) && next->text == "not") return std::string("BEGIN NOT ATOMIC");
        // BEGIN and BEGIN WORK open a transaction; a BEGIN with anything
        // else is a block (in the Oracle mode), or a syntax error.
        if (next == tokens.end() || isSymbol(next, ";") || (isWord(next) && next->text == "work")) return std::nullopt;
        return std::string("BEGIN … END");
    }
    // An anonymous block of the Oracle mode: "DECLARE ... BEGIN ... END".
    if (word == "declare") return std::string("DECLARE … BEGIN … END");
    return std::nullopt;
}

// Rules run from the least readable statement to the plainest: compound statements, then CALL and
// EXECUTE, then the read-only cases, and last the list of committing verbs. The first match
// supplies the text, so the earlier and more specific explanation wins.
std::optional<std::string> MySQLGuard::implicitCommit(std::string_view sql, const QueryMode& mode) {
    // In autocommit mode there is no surrounding transaction that a commit could end.
    if (mode.asAutocommit()) return std::nullopt;
    const std::vector<Token> all = tokens(sql);
    // A compound statement runs statements of its own, each of which may
    // commit (COMMIT, DDL), write outside a preview's reach or use the
    // login's rights; none of them is read by the rules below.
    if (const auto compound = compoundStatement(all)) {
        if (mode.asTransaction())
            return "a preview cannot run " + *compound +
                   " on mysql: a compound statement can COMMIT inside it, the preview could not roll that back. run "
                   "it on a direct connection (Edit Connection → Access)";
        return "a read-only connection does not run " + *compound +
               " on mysql: a compound statement can COMMIT and leave the read-only transaction. use a login that "
               "cannot write, on a direct connection";
    }
    // Takes the first word, not the first token, so a leading semicolon does not hide a CALL.
    const auto first = std::find_if(all.begin(), all.end(), [](const Token& t) { return t.kind == Kind::Word; });
    const std::string v = first == all.end() ? std::string() : first->text;
    if (v == "call" || v == "execute") {
        const std::string V = capitals(v);
        if (mode.asTransaction())
            return "a preview cannot run " + V +
                   " on mysql: a procedure can COMMIT inside it, the preview could not roll that back. run it on a "
                   "direct connection (Edit Connection → Access)";
        return "a read-only connection does not run " + V +
               " on mysql: a procedure can COMMIT and leave the read-only transaction. use a login that cannot "
               "write, on a direct connection";
    }
    if (mode.isReadOnly()) {
        // START TRANSACTION commits the run's read-only transaction and opens
        // another, and a savepoint belongs to a transaction the run does not
        // own; neither commits by the list below, so both are named here.
        const std::vector<std::string> w = words(all);
        if (v == "start" && w.size() > 1 && w[1] == "transaction")
            return "the connection is read-only: START TRANSACTION is not run (mysql would commit the read-only "
                   "transaction)";
        if (v == "savepoint")
            return "the connection is read-only: SAVEPOINT is not run (a read-only run is its own transaction)";
    }
    // BEGIN, COMMIT and ROLLBACK are refused here too, as they are part of the verb list.
    const auto label = implicitCommitVerb(all);
    if (!label) return std::nullopt;
    if (mode.asTransaction())
        return "a preview cannot hold " + *label +
               ": mysql commits it at once, it cannot be rolled back. run it on a direct connection (Edit Connection "
               "→ Access), or in a terminal";
    return "the connection is read-only: " + *label +
           " is not run (mysql would commit it outside the read-only "
           "transaction)";
}

// Builds tags in PostgreSQL's style, where the 0 in "INSERT 0 3" fills the place of a row's object
// id. Changes report affected, result sets report rows.
std::string MySQLGuard::commandTag(std::string_view sql, std::int64_t rows, std::int64_t affected, bool hasResultSet) {
    const std::vector<Token> all = tokens(sql);
    // Data statements go by verb, so a DELETE behind a WITH is tagged "DELETE n". They are tested
    // before hasResultSet, so an INSERT that returns rows keeps its INSERT tag.
    const std::string v = verb(all);
    if (v == "insert" || v == "replace" || v == "load") return "INSERT 0 " + std::to_string(affected);
    if (v == "update") return "UPDATE " + std::to_string(affected);
    if (v == "delete") return "DELETE " + std::to_string(affected);
    // Other statements that return rows, such as SHOW, get the SELECT tag through hasResultSet.
    if (hasResultSet || v == "select" || v == "values" || v == "table") return "SELECT " + std::to_string(rows);
    // Labels that begin with SET are passed over, so "SET autocommit = 1" ends as plain "SET" like
    // any other SET.
    if (const auto label = implicitCommitVerb(all); label && label->rfind("SET", 0) != 0) return *label;
    const std::vector<std::string> w = words(all);
    if (w.empty()) return {};
    // implicitCommitVerb gives no label for temporary tables, so it is put together here: "CREATE
    // TEMPORARY TABLE t" becomes "CREATE TABLE".
    if ((w[0] == "create" || w[0] == "drop") && w.size() > 2 && w[1] == "temporary")
        return capitals(w[0]) + " " + capitals(w[2]);
    return capitals(w[0]);
}

// Looks for statements whose effect a read-only transaction does not hold back. It applies only
// when rights is not empty. The first two loops search the whole text; the tests after them go by
// the first word.
std::optional<std::string> MySQLGuard::check(std::string_view sql, const std::vector<std::string>& rights) {
    if (rights.empty()) return std::nullopt;
    const std::vector<Token> all = tokens(sql);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != Kind::Word) continue;
        const bool hasNext = i + 1 < all.size();
        if (all[i].text == "into" && hasNext && all[i + 1].kind == Kind::Word &&
            (all[i + 1].text == "outfile" || all[i + 1].text == "dumpfile"))
            return refusal("INTO " + capitals(all[i + 1].text) + " writes a file on the db server", rights);
        // Only a call counts, so a column that is merely named load_file passes.
        if (all[i].text == "load_file" && hasNext && all[i + 1].text == "(")
            return refusal("LOAD_FILE reads a file on the db server", rights);
    }
    for (const Token& token : all) {
        if (token.kind != Kind::String) continue;
        // A string can hold SQL that is prepared and run later, so its content is searched too, in
        // lowercase because the token keeps its case. A match anywhere is enough, even in an
        // ordinary value.
        const std::string lower = lowercased(token.text);
        for (std::string_view needle :
             {"outfile", "dumpfile", "load_file", "set global", "@@global", "shutdown", "install plugin"}) {
            if (lower.find(needle) != std::string::npos)
                return refusal("the sql inside a string reaches outside the read-only transaction", rights);
        }
    }
    if (const auto compound = compoundStatement(all))
        return refusal("a compound statement (" + *compound + ") runs statements this check cannot read", rights);
    const std::vector<std::string> w = words(all);
    if (w.empty()) return std::nullopt;
    const std::string& first = w[0];
    // EXECUTE IMMEDIATE runs text built at run time ('SHUT' 'DOWN', CONCAT).
    if (first == "execute") return refusal("EXECUTE runs a statement this check cannot read", rights);
    if (first == "load") return refusal("LOAD DATA reads a file on the db server", rights);
    // All words are searched, because GLOBAL may stand at a later assignment; "@@GLOBAL.x" also
    // yields the word global.
    if (first == "set" && std::any_of(w.begin(), w.end(), [](const std::string& word) {
            return word == "global" || word == "persist" || word == "persist_only";
        }))
        return refusal("SET GLOBAL changes the server for every session", rights);
    if (first == "shutdown" || first == "restart") return refusal(capitals(first) + " stops the db server", rights);
    if (first == "kill") return refusal("KILL stops another session", rights);
    if (first == "install" || first == "uninstall")
        return refusal(capitals(first) + " loads or removes code in the db server", rights);
    if (first == "clone") return refusal("CLONE copies a server over this one", rights);
    return std::nullopt;
}

// Joins the rights with commas: FILE and SUPER give "login has FILE, SUPER". check calls it only
// with at least one right, so the list in the sentence is not empty.
std::string MySQLGuard::refusal(std::string_view what, const std::vector<std::string>& rights) {
    std::string list;
    for (const std::string& right : rights) {
        if (!list.empty()) list += ", ";
        list += right;
    }
    return "refused: " + std::string(what) + ", and this connection's login has " + list +
           ". a read-only transaction does not stop that. connect with a login without them (no FILE, SUPER, …) to "
           "run it";
}

}  // namespace tolvan
