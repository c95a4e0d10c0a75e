#pragma once
// Gathers the facts of one shell script: its functions, aliases and
// variables (a variable published from its first primary definition, else
// its first secondary one), the locals of each function, the folders the
// script assigns to variables and the scripts it sources. Made for one facts
// call and dropped after it.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SyntaxTree;

class ShellFactsCollector {
public:
    explicit ShellFactsCollector(std::string path) : path_(std::move(path)) {}

    // The tree walk; iterative, so nesting of any depth costs heap.
    void walk(const SyntaxNode& root);
    // Source commands the tree misses, read line by line.
    void scanSources(const SyntaxTree& tree);
    // For a script the grammar could not parse: functions and aliases by line.
    void scanLines(const SyntaxTree& tree);
    FileFacts fileFacts() const;

    // (name, line) of the locals a function body declares, in order of first
    // mention; nested functions keep theirs.
    static std::vector<std::pair<std::string, std::int64_t>> functionLocals(const SyntaxNode& body);
    // "(sh fn) path:line": the type holding the locals of one function.
    static TypeRef scopeRef(std::string_view path, std::int64_t line);
    // Variable -> root-relative folder, from the walk (DIR=$(dirname $0)/lib).
    const std::map<std::string, std::string>& folders() const { return folders_; }

private:
    using Locals = std::optional<std::set<std::string>>;

    void visit(const SyntaxNode& node, std::string_view parentType, const Locals& locals);
    void record(const std::string& name, std::int64_t line, bool primary);
    void assignment(const SyntaxNode& node, std::string_view parentType, const Locals& locals);
    void declaration(const SyntaxNode& node, const Locals& locals);
    void command(const SyntaxNode& node);

    std::string path_;
    std::vector<MemberFacts> functions_;
    std::vector<MemberFacts> aliases_;
    std::map<std::string, MemberFacts> primary_;
    std::map<std::string, MemberFacts> secondary_;
    std::vector<std::string> order_;
    std::vector<TypeFacts> scopes_;
    std::map<std::string, std::string> folders_;
    std::vector<std::pair<std::string, std::string>> sources_;
};

}  // namespace tolvan
