/*
 * Reads Elixir constructs out of generic syntax nodes and holds the word sets that give certain
 * calls their meaning. Elixir definitions and directives parse as plain calls, so callers first
 * ask for a call's name, compare it with a word set, and then take its arguments, keyword options
 * or body from here. Absent or differently shaped nodes give an empty result rather than an error.
 * The only state is the constant sets, which are built on first use and returned by reference.
 */
#include "TolvanSymbols/lang/elixir/ElixirSyntax.h"

namespace tolvan::ElixirSyntax {

// `defimpl` is left out: its first argument names an existing protocol, so the resolver must treat
// that name as a reference and not as a definition.
const std::set<std::string>& moduleKeywords() {
    static const std::set<std::string> words = {"defmodule", "defprotocol"};
    return words;
}

// The flag is true for public definitions and false for the private forms ending in `p`.
const std::map<std::string, bool>& defKinds() {
    static const std::map<std::string, bool> kinds = {{"def", true},         {"defp", false},    {"defmacro", true},
                                                      {"defmacrop", false},  {"defguard", true}, {"defguardp", false},
                                                      {"defdelegate", true}, {"defn", true},     {"defnp", false}};
    return kinds;
}

const std::set<SymbolKind>& callableKinds() {
    static const std::set<SymbolKind> kinds = {SymbolKind::Function, SymbolKind::Method, SymbolKind::Constant};
    return kinds;
}

const std::set<std::string>& routeVerbs() {
    static const std::set<std::string> words = {"get",     "post", "put",     "patch", "delete",
                                                "options", "head", "connect", "trace"};
    return words;
}

const std::set<std::string>& schemaMacros() {
    static const std::set<std::string> words = {"schema", "embedded_schema", "typed_schema", "typed_embedded_schema"};
    return words;
}

const std::set<std::string>& singleAssociations() {
    static const std::set<std::string> words = {"belongs_to", "has_one", "embeds_one"};
    return words;
}

const std::set<std::string>& manyAssociations() {
    static const std::set<std::string> words = {"has_many", "many_to_many", "embeds_many"};
    return words;
}

const std::set<std::string>& repoFunctions() {
    static const std::set<std::string> words = {"get",    "get!",    "get_by",  "get_by!", "one",     "one!",
                                                "insert", "insert!", "update!", "reload",  "reload!", "preload"};
    return words;
}

// Answers only for calls with a bare name. A remote call such as `Repo.get(x)` has a dot as its
// target and gives nothing, so it cannot be mistaken for a local macro of the same name.
std::optional<std::string> callName(const SyntaxNode& node) {
    if (node.type() != "call") return std::nullopt;
    const std::optional<SyntaxNode> target = node.child("target");
    if (!target || target->type() != "identifier") return std::nullopt;
    return target->text();
}

std::optional<std::string> operatorText(const SyntaxNode& node) {
    if (node.type() != "binary_operator" && node.type() != "unary_operator") return std::nullopt;
    const std::optional<SyntaxNode> op = node.child("operator");
    if (!op) return std::nullopt;
    return op->text();
}

bool isOperator(const SyntaxNode& node, std::string_view op) {
    const std::optional<std::string> text = operatorText(node);
    return text && *text == op;
}

// Strips blanks around the token and one trailing colon, so `name: ` gives `name`. A token of
// blanks alone gives an empty string, which differs from the empty optional for a node that is no
// keyword.
std::optional<std::string> keywordKey(const std::optional<SyntaxNode>& node) {
    if (!node || node->type() != "keyword") return std::nullopt;
    std::string text = node->text();
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    text = text.substr(first, last - first + 1);
    if (text.ends_with(':')) text.pop_back();
    return text;
}

// Trailing options share one `keywords` node, so `run(x, a: 1, b: 2)` has two arguments, in line
// with Elixir's own arity. A call without an argument list gives an empty vector.
std::vector<SyntaxNode> arguments(const SyntaxNode& call) {
    const std::optional<SyntaxNode> args = call.firstChild("arguments");
    return args ? args->namedChildren() : std::vector<SyntaxNode>{};
}

std::optional<SyntaxNode> firstArgument(const SyntaxNode& call) {
    const std::vector<SyntaxNode> args = arguments(call);
    if (args.empty()) return std::nullopt;
    return args.front();
}

// Searches only keywords placed directly in the argument list, not those inside a bracketed list
// or a nested call. The first pair with the key wins.
std::optional<SyntaxNode> keywordValue(const SyntaxNode& call, std::string_view key) {
    const std::optional<SyntaxNode> args = call.firstChild("arguments");
    if (!args) return std::nullopt;
    for (const SyntaxNode& k : args->namedChildren()) {
        if (k.type() != "keywords") continue;
        for (const SyntaxNode& pair : k.namedChildren()) {
            if (pair.type() != "pair") continue;
            if (keywordKey(pair.child("key")) == key) return pair.child("value");
        }
    }
    return std::nullopt;
}

// Drops the leading colon, so `:index` gives `index`. Quoted atoms such as `:"a b"` are refused,
// since their text would still carry the quotes.
std::optional<std::string> atomName(const std::optional<SyntaxNode>& node) {
    if (!node || node->type() != "atom") return std::nullopt;
    const std::string text = node->text();
    if (!text.starts_with(':') || text.starts_with(":\"")) return std::nullopt;
    return text.substr(1);
}

// Covers both body forms, `do ... end` and `do:`. A call with neither has no statements.
std::vector<SyntaxNode> bodyStatements(const SyntaxNode& call) {
    if (const std::optional<SyntaxNode> block = call.firstChild("do_block")) {
        std::vector<SyntaxNode> out;
        // Sections such as `rescue` and `else` are children of the do block too; their type ends
        // in `_block`, so they are kept out of the main body.
        for (const SyntaxNode& c : block->namedChildren())
            if (!c.type().ends_with("_block")) out.push_back(c);
        return out;
    }
    const std::optional<SyntaxNode> value = keywordValue(call, "do");
    if (!value) return {};
    // A parenthesised body with several expressions is a block and is unfolded; any other value is
    // the single statement.
    if (value->type() == "block") return value->namedChildren();
    return {*value};
}

std::optional<FunctionHead> functionHead(const SyntaxNode& call) {
    std::optional<SyntaxNode> head = firstArgument(call);
    if (!head) return std::nullopt;
    if (isOperator(*head, "when"))
        if (const std::optional<SyntaxNode> left = head->child("left")) head = left;
    if (head->type() == "identifier") return FunctionHead{*head, 0, 0, {}};
    if (head->type() != "call") return std::nullopt;
    const std::optional<SyntaxNode> target = head->child("target");
    if (!target || target->type() != "identifier") return std::nullopt;
    std::vector<SyntaxNode> parameters = arguments(*head);
    std::int64_t defaults = 0;
    for (const SyntaxNode& p : parameters)
        if (isOperator(p, "\\\\")) ++defaults;
    const auto count = static_cast<std::int64_t>(parameters.size());
    return FunctionHead{*target, count - defaults, count, std::move(parameters)};
}

// Collects the names from a list such as `[get: 2, put: 3]`, here `get` and `put`; the values are
// ignored and repeated keys merge. An empty list gives an empty set, while a node that is no list
// gives none, and callers must keep the two apart.
std::optional<std::set<std::string>> keywordKeys(const std::optional<SyntaxNode>& node) {
    if (!node || node->type() != "list") return std::nullopt;
    std::set<std::string> keys;
    for (const SyntaxNode& k : node->namedChildren()) {
        if (k.type() != "keywords") continue;
        for (const SyntaxNode& pair : k.namedChildren())
            if (pair.type() == "pair")
                if (const auto key = keywordKey(pair.child("key"))) keys.insert(*key);
    }
    return keys;
}

// Empty pieces are dropped, so `A..B` and `.A.B` both give `A` and `B`, and an empty name gives no
// pieces. Joining the pieces again therefore need not restore the input.
std::vector<std::string> dottedPieces(std::string_view name) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= name.size()) {
        // A failed find returns the largest size value; taking the minimum turns it into the end
        // of the name, so the last piece needs no separate case.
        const std::size_t dot = std::min(name.find('.', start), name.size());
        if (dot > start) pieces.emplace_back(name.substr(start, dot - start));
        start = dot + 1;
    }
    return pieces;
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += separator;
        out += pieces[i];
    }
    return out;
}

// `A.B.C` gives `C`. A name without any piece, such as a lone dot, is returned unchanged.
std::string lastSegment(std::string_view name) {
    const std::vector<std::string> pieces = dottedPieces(name);
    return pieces.empty() ? std::string(name) : pieces.back();
}

}  // namespace tolvan::ElixirSyntax
