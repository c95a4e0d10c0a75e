#pragma once
// One run of a Lua file's facts: the classes, enums and aliases of its
// annotation comments, the tables it declares or gives members and supers,
// and the pseudo types "(locals)", "(module)" and "(globals)". Lua declares
// no types, so these are what its programmers treat as types. The working
// set lives for one run; the model in the tree's memo is the only thing
// shared, and nested table paths found here are recorded in it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/lang/lua/LuaDocs.h"
#include "TolvanSymbols/lang/lua/LuaTyper.h"

namespace tolvan {

class LuaModel;
class SyntaxTree;

class LuaFacts {
public:
    static FileFacts collect(const SyntaxTree& tree, std::string_view path);

private:
    LuaFacts(const SyntaxTree& tree, std::shared_ptr<LuaModel> model);

    void readAnnotations();
    void readStatements();
    void readStatement(const SyntaxNode& statement);
    void readDeclaration(const SyntaxNode& statement, const std::vector<LuaDoc>& docs);
    void readFunction(const SyntaxNode& statement);
    void readAssignment(const SyntaxNode& statement, const std::vector<LuaDoc>& docs);
    void readReturn(const SyntaxNode& statement);
    void readNestedFields();
    void nestedFieldFacts(const SyntaxNode& assignment);
    FileFacts assemble();

    void tableValueFacts(const std::optional<SyntaxNode>& value, const std::string& table);
    void constructorFields(const SyntaxNode& constructor, const std::string& table);
    void addFieldMember(const SyntaxNode& key, const std::optional<SyntaxNode>& value, const std::string& table,
                        const std::vector<LuaDoc>& docs, int nesting);

    // The working set of the run.
    std::string noteTable(const std::string& name, std::int64_t line);
    void addTableMember(MemberFacts member, const std::string& table);
    void addTableSupers(const std::vector<TypeRef>& supers, const std::string& table);
    void linkDocClasses(const std::vector<LuaDoc>& docs, const std::string& table);

    const SyntaxTree& tree_;
    std::shared_ptr<LuaModel> model_;
    LuaTyper typer_;
    TypeFacts locals_;
    TypeFacts module_;
    TypeFacts globals_;
    std::unordered_map<std::string, TypeFacts> tableTypes_;
    std::vector<std::string> tableOrder_;
    std::vector<TypeFacts> docTypes_;
    std::unordered_map<std::string, std::size_t> docTypeIndex_;
    std::unordered_map<std::string, std::vector<std::size_t>> docTypesOfTable_;
};

}  // namespace tolvan
