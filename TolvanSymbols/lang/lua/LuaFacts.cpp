/*
 * Collects the types and members one Lua file declares, in a single run over its tree. Annotations
 * are read first, since the later steps link tables to the classes they declare; then come the
 * collected statements, and last the field assignments inside functions, which extend tables
 * already noted. Annotation classes and tables are kept as separate types that name each other as
 * supers. Locals, the module's returned value and globals go into three pseudo types. The final
 * step moves everything out, so a run serves for one result.
 */
#include "TolvanSymbols/lang/lua/LuaFacts.h"

#include <algorithm>

#include "TolvanSymbols/lang/lua/LuaModel.h"
#include "TolvanSymbols/lang/lua/LuaNames.h"
#include "TolvanSymbols/lang/lua/LuaSyntax.h"
#include "TolvanSymbols/lang/lua/LuaText.h"
#include "TolvanSymbols/lang/lua/LuaTypeText.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

using K = SymbolKind;

// Nested constructors below the table a statement names become tables of
// their own down to this depth.
constexpr int kMaxTableNesting = 4;

bool hasClassDoc(const std::vector<LuaDoc>& docs) {
    return std::any_of(docs.begin(), docs.end(), [](const LuaDoc& d) { return d.tag == "class" || d.tag == "enum"; });
}

bool hasMemberNamed(const std::vector<MemberFacts>& members, std::string_view name) {
    return std::any_of(members.begin(), members.end(), [&](const MemberFacts& m) { return m.name == name; });
}

// Lua allows fewer values than names: in `local a, b = 1` the second name has no value here.
std::optional<SyntaxNode> nthOrNone(const LuaSyntax::NodeList& list, std::size_t i) {
    return i < list.size() ? std::optional(list[i]) : std::nullopt;
}

TypeFacts pseudoType(const char* name, std::string module) {
    return TypeFacts{.name = name, .module = std::move(module), .kind = K::Type, .line = 0};
}

}  // namespace

// The order of the steps matters. Links to annotation classes need their index filled, and
// assignments inside functions extend only tables that the statements have already noted.
FileFacts LuaFacts::collect(const SyntaxTree& tree, std::string_view path) {
    LuaFacts run(tree, LuaModel::of(tree, path));
    run.readAnnotations();
    run.readStatements();
    run.readNestedFields();
    return run.assemble();
}

// The typer and the pseudo types read `model_`, and members are initialized in the order of their
// declaration, so `model_` has to be declared ahead of them in the class.
LuaFacts::LuaFacts(const SyntaxTree& tree, std::shared_ptr<LuaModel> model)
    : tree_(tree),
      model_(std::move(model)),
      typer_(*model_, nullptr),
      locals_(pseudoType(LuaNames::kLocals, model_->module)),
      module_(pseudoType(LuaNames::kModule, model_->module)),
      globals_(pseudoType(LuaNames::kGlobals, LuaNames::kGlobalModule)) {}

// Gathers the comments of the whole tree first, in document order, because whether a field belongs
// to a class depends on the comment just before it.
void LuaFacts::readAnnotations() {
    std::vector<SyntaxNode> comments;
    std::vector<SyntaxNode> stack{tree_.root()};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        if (node.type() == "comment") {
            comments.push_back(node);
            continue;
        }
        node.pushNamedChildrenFirstOnTop(stack);
    }

    // Fields extend the class opened directly above them, in an unbroken run
    // of annotation lines.
    std::optional<std::size_t> current;
    // The row on which the run would continue, set by annotation lines alone. With a class on row
    // 0 this is 1; a plain comment on row 1 leaves it at 1, so a field on row 2 no longer matches
    // and belongs to no class. A blank row has the same effect.
    std::optional<std::int64_t> nextRow;
    for (const SyntaxNode& comment : comments) {
        const std::int64_t row = comment.line() - 1;
        if (row != nextRow) current.reset();
        const std::optional<LuaDoc> d = LuaDocs::doc(comment);
        if (!d) continue;
        if (d->tag == "class" || d->tag == "enum") {
            const auto line = LuaTypeText::classAnnotation(d->rest);
            if (!line) {
                // Fields below a class line that cannot be read must not fall to the class before
                // it.
                current.reset();
            } else if (const auto it = docTypeIndex_.find(line->name);
                       it != docTypeIndex_.end() && docTypes_[it->second].kind != K::Type) {
                // A class or enum annotated again is reopened: fields below add to the first
                // entry, which keeps its own line and supers.
                current = it->second;
            } else {
                // Also reached when the name so far belongs to an alias. The index then moves to
                // the new class, while the alias entry stays in the list.
                TypeFacts type{.name = line->name,
                               .module = LuaNames::kAnnotationModule,
                               .kind = d->tag == "enum" ? K::Enum : K::Class,
                               .line = d->line};
                // Parents are recorded for classes, not for enums.
                if (d->tag == "class")
                    for (const std::string& parent : line->supers)
                        type.supers.push_back(LuaNames::annotationRef(parent));
                docTypes_.push_back(std::move(type));
                // The index holds positions rather than pointers, because `docTypes_` may
                // reallocate as it grows.
                docTypeIndex_[line->name] = docTypes_.size() - 1;
                current = docTypes_.size() - 1;
            }
        } else if (d->tag == "field" && current) {
            std::string_view rest = d->rest;
            // Visibility words are removed so that `private x number` is read with the name `x`
            // and the type `number`.
            for (const std::string_view word : {"public ", "private ", "protected ", "package "})
                if (rest.starts_with(word)) rest.remove_prefix(word.size());
            const auto field = LuaTypeText::paramAnnotation(rest);
            TypeFacts& owner = docTypes_[*current];
            if (field) {
                std::size_t after = 0;
                const char32_t first = LuaText::next(field->name, 0, after);
                // A name must begin with a letter or an underscore, which leaves out bracketed
                // keys such as `[string]`. Of fields with the same name the first one stays.
                if ((LuaText::isLetter(first) || first == U'_') && !hasMemberNamed(owner.members, field->name)) {
                    owner.members.push_back(
                        MemberFacts{field->name, K::Property, d->line, false,
                                    LuaTypeText::annotationTypes(field->type, {LuaNames::annotationRef(owner.name)})});
                }
            }
        } else if (d->tag == "alias") {
            const auto alias = LuaTypeText::paramAnnotation(d->rest);
            // An alias does not replace a type already known by that name. What it stands for is
            // recorded as its supers, so its members are reached through them.
            if (alias && !docTypeIndex_.contains(alias->name)) {
                docTypes_.push_back(TypeFacts{.name = alias->name,
                                              .module = LuaNames::kAnnotationModule,
                                              .kind = K::Type,
                                              .line = d->line,
                                              .supers = LuaTypeText::annotationTypes(alias->type, {})});
                docTypeIndex_[alias->name] = docTypes_.size() - 1;
            }
            // An alias closes the open class, so a field line below it is dropped.
            current.reset();
        }
        nextRow = row + 1;
    }
}

void LuaFacts::readStatements() {
    LuaSyntax::NodeList statements;
    LuaSyntax::collectStatements(model_->chunk, statements);
    for (const SyntaxNode& s : statements) readStatement(s);
}

// Docs are read here for declarations and assignments. The function branch passes none, since the
// typer is given the whole statement to find return types.
void LuaFacts::readStatement(const SyntaxNode& s) {
    const std::string& type = s.type();
    if (type == "variable_declaration") {
        readDeclaration(s, LuaDocs::above(s));
    } else if (type == "function_declaration") {
        readFunction(s);
    } else if (type == "assignment_statement") {
        readAssignment(s, LuaDocs::above(s));
    } else if (type == "function_call") {
        const std::optional<SyntaxNode> callee = s.child("name");
        const std::optional<SyntaxNode> arguments = s.child("arguments");
        if (!callee || callee->text() != "setmetatable" || !arguments) return;
        // Comments between arguments are left out, so that the positions 0 and 1 mean the table
        // and its metatable.
        const LuaSyntax::NodeList args = LuaSyntax::nonComments(arguments->namedChildren());
        if (args.size() < 2) return;
        // A bare `setmetatable(T, mt)` declares no name; it only adds supers to a table the model
        // can already name.
        if (const std::optional<std::string> table = model_->tablePath(args[0]))
            addTableSupers(typer_.metatableTypes(args[1], 0), *table);
    } else if (type == "return_statement") {
        readReturn(s);
    }
}

// Each name is paired with the value at its position and recorded as a table, a function or a
// property.
void LuaFacts::readDeclaration(const SyntaxNode& s, const std::vector<LuaDoc>& docs) {
    auto [names, values] = LuaSyntax::declaredNames(s);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const SyntaxNode& name = names[i];
        const std::string key = name.text();
        const auto local = model_->locals.find(key);
        // The model keeps one declaration for a name. Others of the same name are skipped, so a
        // redeclared local does not appear twice.
        if (local == model_->locals.end() || !(local->second.name == name)) continue;
        const std::optional<SyntaxNode> value = nthOrNone(values, i);
        if (model_->isModuleTable(key)) {
            noteTable(key, name.line());
            // Links come before the value is read, because addTableMember drops properties a
            // linked class already declares and can check only the links made so far. With several
            // names, as in `local A, B = {}, {}`, the annotation is linked to none.
            if (names.size() == 1) linkDocClasses(docs, key);
            tableValueFacts(value, key);
            // The local is a member typed by its own table, so a lookup of the name leads on to
            // the table's members.
            locals_.members.push_back({key, K::Class, name.line(), false, {model_->tableRef(key)}});
        } else if (value && value->type() == "function_definition") {
            // A function member's type is what the function returns.
            locals_.members.push_back({key, K::Function, name.line(), false, typer_.returnTypes(*value, 0)});
        } else {
            // A written annotation wins; the value is typed only when there is none.
            std::vector<TypeRef> types = LuaTypeText::typeAnnotation(docs);
            if (types.empty() && value) types = typer_.types(*value, 0, false);
            locals_.members.push_back({key, K::Property, name.line(), false, std::move(types)});
        }
    }
}

// Plain names go to the locals or globals, dotted and colon names to the table in front of them.
void LuaFacts::readFunction(const SyntaxNode& s) {
    const std::optional<SyntaxNode> name = s.child("name");
    if (!name) return;
    if (name->type() == "identifier") {
        const std::string key = name->text();
        const auto local = model_->locals.find(key);
        if (LuaSyntax::beginsWithLocal(s)) {
            // As with declarations, only the statement the model holds for this name is recorded.
            if (local != model_->locals.end() && local->second.statement == s)
                locals_.members.push_back({key, K::Function, name->line(), false, typer_.returnTypes(s, 0)});
        } else if (local == model_->locals.end()) {
            globals_.members.push_back({key, K::Function, name->line(), false, typer_.returnTypes(s, 0)});
        }
        return;
    }
    const std::optional<SyntaxNode> root = name->child("table");
    const std::optional<std::string> table = root ? model_->tablePath(*root) : std::nullopt;
    // A function on a table the model cannot name is left out.
    if (!table) return;
    std::optional<SyntaxNode> member = name->child("field");
    // The grammar calls the last name `field` after a dot and `method` after a colon. `function
    // P.new()` becomes a function and `function P:move()` a method, both on `P`.
    if (!member) member = name->child("method");
    if (!member) return;
    const SymbolKind kind = name->type() == "method_index_expression" ? K::Method : K::Function;
    addTableMember({member->text(), kind, member->line(), false, typer_.returnTypes(s, 0)}, *table);
}

void LuaFacts::readAssignment(const SyntaxNode& s, const std::vector<LuaDoc>& docs) {
    auto [targets, values] = LuaSyntax::assignmentParts(s);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const SyntaxNode& target = targets[i];
        const std::optional<SyntaxNode> value = nthOrNone(values, i);
        if (target.type() == "identifier") {
            const std::string key = target.text();
            // Assigning to a local declares nothing new; its declaration is recorded elsewhere.
            if (model_->locals.contains(key)) continue;
            const auto global = model_->tables.find(key);
            // A global becomes a table type when the model lists it in the global module and
            // either its value makes a table or a class annotation stands above it. Otherwise only
            // a function value is recorded, and the first one of a name stays.
            if (global != model_->tables.end() && global->second == LuaNames::kGlobalModule &&
                (LuaSyntax::isTableValue(value) || hasClassDoc(docs))) {
                noteTable(key, target.line());
                if (targets.size() == 1) linkDocClasses(docs, key);
                tableValueFacts(value, key);
            } else if (value && value->type() == "function_definition" && !hasMemberNamed(globals_.members, key)) {
                globals_.members.push_back({key, K::Function, target.line(), false, typer_.returnTypes(*value, 0)});
            }
            continue;
        }
        // Targets written with brackets, such as `t[i]`, are not recorded.
        if (target.type() != "dot_index_expression") continue;
        const std::optional<SyntaxNode> root = target.child("table");
        const std::optional<SyntaxNode> field = target.child("field");
        const std::optional<std::string> table = root ? model_->tablePath(*root) : std::nullopt;
        if (!table || !field) continue;
        // A table inside another is keyed by its dotted path, so `Shape.Box = ...` gives
        // `Shape.Box`, and functions declared on that path later reach the same entry.
        const std::string path = *table + "." + field->text();
        if (!value) {
            addFieldMember(*field, std::nullopt, *table, docs, 0);
        } else if (LuaSyntax::isTableValue(value) && value->type() != "table_constructor") {
            // A table made by a call gets a type of its own, and the outer table a property
            // pointing to it. A plain constructor goes through addFieldMember instead, which
            // builds the nested table itself.
            noteTable(path, field->line());
            if (targets.size() == 1) linkDocClasses(docs, path);
            tableValueFacts(value, path);
            addTableMember({field->text(), K::Property, field->line(), false, {model_->tableRef(path)}}, *table);
        } else {
            if (value->type() == "table_constructor" && targets.size() == 1) {
                // Noted and linked ahead of addFieldMember, so that the constructor's fields are
                // checked against the linked class.
                noteTable(path, field->line());
                linkDocClasses(docs, path);
            }
            addFieldMember(*field, value, *table, docs, 0);
        }
    }
}

// Describes what requiring the module gives: fields of a returned constructor become members,
// while another value's types become supers.
void LuaFacts::readReturn(const SyntaxNode& s) {
    const std::optional<SyntaxNode> parent = s.parent();
    // A return nested in a block counts only when the chunk has no return of its own.
    if (!(parent && *parent == model_->chunk)) {
        const LuaSyntax::NodeList top = model_->chunk.namedChildren();
        if (std::any_of(top.begin(), top.end(), [](const SyntaxNode& n) { return n.type() == "return_statement"; }))
            return;
    }
    const std::optional<SyntaxNode> list = s.firstChild("expression_list");
    if (!list) return;
    const LuaSyntax::NodeList values = LuaSyntax::nonComments(list->namedChildren());
    if (values.empty()) return;
    // Only the first value is looked at; further returned values add nothing.
    const SyntaxNode& value = values.front();
    if (value.type() != "table_constructor") {
        // Replaces rather than appends, so among several nested returns the last one decides the
        // supers.
        module_.supers = typer_.types(value, 0, false);
        return;
    }
    for (const SyntaxNode& field : value.namedChildren()) {
        if (field.type() != "field") continue;
        const std::optional<SyntaxNode> name = field.child("name");
        // Positional entries have no name to record and are skipped.
        if (!name || name->type() != "identifier") continue;
        const std::optional<SyntaxNode> v = field.child("value");
        if (v && v->type() == "function_definition")
            module_.members.push_back({name->text(), K::Function, name->line(), false, typer_.returnTypes(*v, 0)});
        else
            module_.members.push_back({name->text(), K::Property, name->line(), false,
                                       v ? typer_.types(*v, 0, false) : std::vector<TypeRef>{}});
    }
}

// Picks up fields that functions assign, such as `self.count = 0` in a method. Assignments outside
// functions are passed over here.
void LuaFacts::readNestedFields() {
    // Document order with an explicit stack; each entry knows whether it
    // lies inside a function, so no ancestor search is needed.
    struct Entry {
        SyntaxNode node;
        bool inFunction;
    };
    std::vector<Entry> stack{{tree_.root(), false}};
    while (!stack.empty()) {
        // Taken as a copy, because the entry is popped at once and the pushes below may move the
        // stack's storage.
        const Entry top = stack.back();
        stack.pop_back();
        const std::string& type = top.node.type();
        if (top.inFunction && type == "assignment_statement") nestedFieldFacts(top.node);
        // The flag is handed to the children, so it holds for everything below a function, at
        // whatever depth.
        const bool inside = top.inFunction || type == "function_definition" || type == "function_declaration";
        const std::vector<SyntaxNode> children = top.node.namedChildren();
        // Pushed in reverse so that the first child is popped first. Document order matters
        // because the first assignment of a field gives its line and kind.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, inside});
    }
}

// Resolves the name before the dot to its types and adds the field to those which are tables of
// this file.
void LuaFacts::nestedFieldFacts(const SyntaxNode& assignment) {
    auto [targets, values] = LuaSyntax::assignmentParts(assignment);
    std::optional<std::vector<LuaDoc>> docs;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const SyntaxNode& target = targets[i];
        if (target.type() != "dot_index_expression") continue;
        const std::optional<SyntaxNode> root = target.child("table");
        const std::optional<SyntaxNode> field = target.child("field");
        // The part before the dot must be a single name: `self.x` is read, `self.a.x` is not.
        if (!root || root->type() != "identifier" || !field) continue;
        const std::string name = field->text();
        const std::optional<SyntaxNode> value = nthOrNone(values, i);
        for (const TypeRef& owner : typer_.types(*root, 0, false)) {
            const auto entry = tableTypes_.find(owner.name);
            // Both the name and the module have to match, so a table of the same name in another
            // module is not extended by mistake.
            if (entry == tableTypes_.end() || !owner.module || *owner.module != entry->second.module) continue;
            bool declared = false;
            if (const auto linked = docTypesOfTable_.find(owner.name); linked != docTypesOfTable_.end())
                for (const std::size_t p : linked->second)
                    declared = declared || hasMemberNamed(docTypes_[p].members, name);
            // A linked annotation class that declares the field keeps it, whether a function or
            // another value is assigned here.
            if (declared) continue;
            // Read on first need and then shared by the statement's remaining targets.
            if (!docs) docs = LuaDocs::above(assignment);
            const bool isFunction = value && value->type() == "function_definition";
            std::vector<TypeRef> types = LuaTypeText::typeAnnotation(*docs);
            // A function assigned here gets no inferred return types; its type comes from an
            // annotation or stays empty.
            if (types.empty() && value && !isFunction) types = typer_.types(*value, 0, false);
            addTableMember({name, isFunction ? K::Function : K::Property, field->line(), false, std::move(types)},
                           owner.name);
        }
    }
}

// Moves the collected types out, so it has to be the last step and run once. Tables follow in the
// order they were first noted, and the globals type is left out when it has no members.
FileFacts LuaFacts::assemble() {
    FileFacts facts;
    facts.types = std::move(docTypes_);
    for (const std::string& name : tableOrder_) facts.types.push_back(std::move(tableTypes_.at(name)));
    facts.types.push_back(std::move(locals_));
    facts.types.push_back(std::move(module_));
    if (!globals_.members.empty()) facts.types.push_back(std::move(globals_));
    return facts;
}

// The table side of the run: the members and supers assigned values give a
// table, the field member rule of constructors and field assignments, and the
// working set operations that grow the table types.
void LuaFacts::tableValueFacts(const std::optional<SyntaxNode>& value, const std::string& table) {
    if (!value) return;
    // Three kinds of value tell something about a table: a constructor, a call to a known maker,
    // and a call on another table.
    if (value->type() == "table_constructor") {
        constructorFields(*value, table);
        return;
    }
    if (value->type() != "function_call") return;
    const std::optional<SyntaxNode> callee = value->child("name");
    if (!callee) return;
    const std::optional<SyntaxNode> arguments = value->child("arguments");
    const LuaSyntax::NodeList args =
        arguments ? LuaSyntax::nonComments(arguments->namedChildren()) : LuaSyntax::NodeList{};
    // Stays empty for callees such as `Base.extend` or `Base:extend`, which the last branch
    // handles.
    const std::string name = callee->type() == "identifier" ? callee->text() : std::string();
    if (name == "setmetatable") {
        // In `setmetatable({x = 1}, mt)` the first argument gives the fields and the second the
        // supers; either may count without the other.
        if (!args.empty() && args[0].type() == "table_constructor") constructorFields(args[0], table);
        if (args.size() >= 2) addTableSupers(typer_.metatableTypes(args[1], 0), table);
    } else if (!name.empty() && LuaNames::classMakerNames().contains(name)) {
        // For a class maker, constructors among the arguments supply fields and other arguments
        // are taken as parents. A constructor may also name parents under `__includes`.
        for (const SyntaxNode& a : args) {
            if (a.type() != "table_constructor") {
                addTableSupers(typer_.types(a, 0, false), table);
                continue;
            }
            constructorFields(a, table);
            for (const SyntaxNode& f : a.namedChildren()) {
                if (f.type() != "field") continue;
                const std::optional<SyntaxNode> key = f.child("name");
                const std::optional<SyntaxNode> v = f.child("value");
                if (key && v && key->text() == "__includes") addTableSupers(typer_.types(*v, 0, false), table);
            }
        }
    } else if (const std::optional<SyntaxNode> base = callee->child("table")) {
        // The method's name is not checked: for `Base:extend({x = 1})`, as for another call on
        // `Base`, the types of `Base` become supers and constructors among the arguments give
        // fields.
        addTableSupers(typer_.types(*base, 0, false), table);
        for (const SyntaxNode& a : args)
            if (a.type() == "table_constructor") constructorFields(a, table);
    }
}

// Reads the fields with a plain name as key. Annotations above an individual field belong to that
// field.
void LuaFacts::constructorFields(const SyntaxNode& constructor, const std::string& table) {
    for (const SyntaxNode& f : constructor.namedChildren()) {
        if (f.type() != "field") continue;
        const std::optional<SyntaxNode> key = f.child("name");
        if (!key || key->type() != "identifier") continue;
        addFieldMember(*key, f.child("value"), table, LuaDocs::above(f), 0);
    }
}

// Chooses the member's type by the kind of value. With no value the annotation alone decides, a
// function gives its return types, a constructor becomes a nested table, and for other values the
// annotation comes before inference.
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
        // The nested table comes first and annotated types follow, so members of both can be
        // found.
        member.type = {model_->tableRef(nested)};
        for (TypeRef& r : LuaTypeText::typeAnnotation(docs)) member.type.push_back(std::move(r));
    } else {
        member.type = LuaTypeText::typeAnnotation(docs);
        if (member.type.empty()) member.type = typer_.types(*value, 0, false);
    }
    addTableMember(std::move(member), table);
}

// Adds the name to the map and to the order list together, which assemble relies on when it looks
// up each listed name.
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
    // Makes sure the entry exists, since the lookup with `at` below would throw without it.
    noteTable(table, 0);
    // A property that a linked annotation class declares is dropped in favour of the annotated
    // one. Functions and methods are still recorded.
    if (member.kind == SymbolKind::Property)
        if (const auto linked = docTypesOfTable_.find(table); linked != docTypesOfTable_.end())
            for (const std::size_t p : linked->second)
                if (hasMemberNamed(docTypes_[p].members, member.name)) return;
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
    // A table used as its own metatable would otherwise become its own super. Duplicates are
    // skipped too, and the order of first mention is kept.
    const TypeRef own = model_->tableRef(table);
    std::vector<TypeRef>& list = tableTypes_.at(table).supers;
    for (const TypeRef& s : supers)
        if (!(s == own) && std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

// Joins a table and the classes annotated above it in both directions, so members of either are
// found from the other. The two then name each other as supers, and code that follows supers has
// to expect that cycle.
void LuaFacts::linkDocClasses(const std::vector<LuaDoc>& docs, const std::string& table) {
    for (const LuaDoc& d : docs) {
        if (d.tag != "class" && d.tag != "enum") continue;
        const auto line = LuaTypeText::classAnnotation(d.rest);
        if (!line) continue;
        const auto index = docTypeIndex_.find(line->name);
        if (index == docTypeIndex_.end()) continue;
        addTableSupers({LuaNames::annotationRef(line->name)}, table);
        // Remembered for addTableMember and nestedFieldFacts, which check the class's fields
        // before they add one to the table.
        docTypesOfTable_[table].push_back(index->second);
        const TypeRef ref = model_->tableRef(table);
        std::vector<TypeRef>& supers = docTypes_[index->second].supers;
        // The table goes in front of the written parents: for `Point : Shape` the supers become
        // the table and then `Shape`, so the class's own table is met before its parent.
        if (std::find(supers.begin(), supers.end(), ref) == supers.end()) supers.insert(supers.begin(), ref);
    }
}

}  // namespace tolvan
