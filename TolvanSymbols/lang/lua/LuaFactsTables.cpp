// The table side of a LuaFacts run: the members and supers assigned values
// give a table, the field member rule of constructors and field
// assignments, and the working set operations that grow the table types.

#include "TolvanSymbols/lang/lua/LuaFacts.h"

#include <algorithm>

#include "TolvanSymbols/lang/lua/LuaModel.h"
#include "TolvanSymbols/lang/lua/LuaNames.h"
#include "TolvanSymbols/lang/lua/LuaSyntax.h"
#include "TolvanSymbols/lang/lua/LuaTypeText.h"

namespace tolvan {
namespace {

// Nested constructors below the table a statement names become tables of
// their own down to this depth.
constexpr int kMaxTableNesting = 4;

bool membersHold(const std::vector<MemberFacts>& members, std::string_view name) {
    return std::any_of(members.begin(), members.end(), [&](const MemberFacts& m) { return m.name == name; });
}

}  // namespace

void LuaFacts::tableValueFacts(const std::optional<SyntaxNode>& value, const std::string& table) {
    // Turns a value assigned to a table into members and supers of that table. A constructor gives
    // its fields. A call can give supers too, in three shapes: setmetatable, a class maker called
    // by its plain name, and a call on a base such as Base:extend({ x = 1 }). Other values add
    // nothing.
    if (!value) return;
    if (value->type() == "table_constructor") {
        constructorFields(*value, table);
        return;
    }
    if (value->type() != "function_call") return;
    const std::optional<SyntaxNode> callee = value->child("name");
    if (!callee) return;
    const std::optional<SyntaxNode> arguments = value->child("arguments");
    // Comments are dropped so that positions count real arguments; one between the parentheses
    // would otherwise shift args[0] and args[1] in the setmetatable branch.
    const LuaSyntax::NodeList args =
        arguments ? LuaSyntax::nonComments(arguments->namedChildren()) : LuaSyntax::NodeList{};
    // A dotted or method callee leaves the name empty, which passes over both branches that go by
    // name and reaches the last one, where the callee's base decides.
    const std::string name = callee->type() == "identifier" ? callee->text() : std::string();
    if (name == "setmetatable") {
        if (!args.empty() && args[0].type() == "table_constructor") constructorFields(args[0], table);
        // This does not depend on the first argument: setmetatable(obj, Base) adds no fields but
        // can still give supers.
        if (args.size() >= 2) addTableSupers(typer_.metatableTypes(args[1], 0), table);
    } else if (!name.empty() && LuaNames::classMakerNames().contains(name)) {
        for (const SyntaxNode& a : args) {
            if (a.type() != "table_constructor") {
                // Arguments that are not constructors count as parents: for a maker called as
                // make(Base, { x = 1 }), the types of Base become supers and x becomes a member.
                addTableSupers(typer_.types(a, 0, false), table);
                continue;
            }
            constructorFields(a, table);
            for (const SyntaxNode& f : a.namedChildren()) {
                if (f.type() != "field") continue;
                const std::optional<SyntaxNode> key = f.child("name");
                const std::optional<SyntaxNode> v = f.child("value");
                // Parents can also be listed inside the constructor under this key, so the types
                // of its value are added as supers.
                if (key && v && key->text() == "__includes") addTableSupers(typer_.types(*v, 0, false), table);
            }
        }
    } else if (const std::optional<SyntaxNode> base = callee->child("table")) {
        addTableSupers(typer_.types(*base, 0, false), table);
        for (const SyntaxNode& a : args)
            if (a.type() == "table_constructor") constructorFields(a, table);
    }
}

void LuaFacts::constructorFields(const SyntaxNode& constructor, const std::string& table) {
    for (const SyntaxNode& f : constructor.namedChildren()) {
        if (f.type() != "field") continue;
        const std::optional<SyntaxNode> key = f.child("name");
        // Positional entries have no key, and a string key such as ["x"] is not an identifier;
        // neither becomes a member.
        if (!key || key->type() != "identifier") continue;
        addFieldMember(*key, f.child("value"), table, LuaDocs::above(f), 0);
    }
}

void LuaFacts::addFieldMember(const SyntaxNode& key, const std::optional<SyntaxNode>& value, const std::string& table,
                              const std::vector<LuaDoc>& docs, int nesting) {
    const std::string name = key.text();
    MemberFacts member{name, SymbolKind::Property, key.line(), false, {}};
    if (!value) {
        member.type = LuaTypeText::typeAnnotation(docs);
    } else if (value->type() == "function_definition") {
        member.kind = SymbolKind::Function;
        member.type = typer_.returnTypes(*value, 0);
    } else if (value->type() == "table_constructor" && nesting < kMaxTableNesting) {
        // With T as the outer table, a = { b = { c = { d = { e = {} } } } } makes tables of T.a,
        // T.a.b, T.a.b.c and T.a.b.c.d at nesting 0 to 3. The field e arrives with nesting 4 and
        // is typed as a plain value below, which also bounds the recursion.
        const std::string nested = table + "." + name;
        // The nested table belongs where its outer table does; recording that
        // before the table type is made keeps the type's module and the
        // references typing makes to it in step.
        if (!model_->tables.contains(nested)) {
            const auto outer = model_->tables.find(table);
            model_->tables[nested] = outer != model_->tables.end() ? outer->second : model_->module;
        }
        noteTable(nested, key.line());
        for (const SyntaxNode& f : value->namedChildren()) {
            if (f.type() != "field") continue;
            const std::optional<SyntaxNode> inner = f.child("name");
            if (!inner || inner->type() != "identifier") continue;
            addFieldMember(*inner, f.child("value"), nested, LuaDocs::above(f), nesting + 1);
        }
        member.type = {model_->tableRef(nested)};
        // The nested table's own reference stays first; annotated types only follow it.
        for (TypeRef& r : LuaTypeText::typeAnnotation(docs)) member.type.push_back(std::move(r));
    } else {
        member.type = LuaTypeText::typeAnnotation(docs);
        // An annotation outranks inference, so the typer is asked only when the comments above
        // give no type.
        if (member.type.empty()) member.type = typer_.types(*value, 0, false);
    }
    addTableMember(std::move(member), table);
}

std::string LuaFacts::noteTable(const std::string& name, std::int64_t line) {
    const auto it = tableTypes_.find(name);
    if (it == tableTypes_.end()) {
        const auto module = model_->tables.find(name);
        tableOrder_.push_back(name);
        tableTypes_.emplace(name, TypeFacts{.name = name,
                                            .module = module != model_->tables.end() ? module->second : model_->module,
                                            .kind = SymbolKind::Class,
                                            .line = line});
    } else if (it->second.line == 0) {
        it->second.line = line;
    }
    return name;
}

void LuaFacts::addTableMember(MemberFacts member, const std::string& table) {
    noteTable(table, 0);
    // A property that a linked annotation class already lists is dropped, while functions are
    // still added. This works only for links made before the member arrives, because
    // linkDocClasses removes nothing from the table.
    if (member.kind == SymbolKind::Property)
        if (const auto linked = docTypesOfTable_.find(table); linked != docTypesOfTable_.end())
            for (const std::size_t p : linked->second)
                if (membersHold(docTypes_[p].members, member.name)) return;
    std::vector<MemberFacts>& members = tableTypes_.at(table).members;
    const auto same =
        std::find_if(members.begin(), members.end(), [&](const MemberFacts& m) { return m.name == member.name; });
    if (same == members.end()) {
        members.push_back(std::move(member));
    } else if (same->type.empty()) {
        same->type = std::move(member.type);
    }
}

void LuaFacts::addTableSupers(const std::vector<TypeRef>& supers, const std::string& table) {
    noteTable(table, 0);
    const TypeRef own = model_->tableRef(table);
    std::vector<TypeRef>& list = tableTypes_.at(table).supers;
    // Supers keep the order in which they were found, without repeats and without the table
    // itself.
    for (const TypeRef& s : supers)
        if (!(s == own) && std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

void LuaFacts::linkDocClasses(const std::vector<LuaDoc>& docs, const std::string& table) {
    for (const LuaDoc& d : docs) {
        if (d.tag != "class" && d.tag != "enum") continue;
        const auto line = LuaTypeText::classAnnotation(d.rest);
        if (!line) continue;
        const auto index = docTypeIndex_.find(line->name);
        // Only classes already entered in the index can be linked, so the annotations have to be
        // read before this runs.
        if (index == docTypeIndex_.end()) continue;
        addTableSupers({LuaNames::annotationRef(line->name)}, table);
        docTypesOfTable_[table].push_back(index->second);
        const TypeRef ref = model_->tableRef(table);
        std::vector<TypeRef>& supers = docTypes_[index->second].supers;
        // The link runs both ways: the class joined the table's supers above, and here the table
        // goes to the front of the class's supers. Code that follows supers must therefore expect
        // to come back to where it started.
        if (std::find(supers.begin(), supers.end(), ref) == supers.end()) supers.insert(supers.begin(), ref);
    }
}

}  // namespace tolvan
