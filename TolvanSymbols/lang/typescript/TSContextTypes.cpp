#include "TolvanSymbols/lang/typescript/TSContextTypes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "TolvanSymbols/lang/typescript/TSExports.h"
#include "TolvanSymbols/lang/typescript/TSNames.h"
#include "TolvanSymbols/lang/typescript/TSReferences.h"
#include "TolvanSymbols/lang/typescript/TSTyper.h"
#include "TolvanSymbols/lang/typescript/TSWorldMemo.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan::TSContextTypes {
namespace {

namespace fs = std::filesystem;

// Declarations read in other files: enough for the few files one project's
// callbacks are typed from (a tree costs some 25 to 40 times its text);
// when full, the least lately read go first, so that the files a run of
// questions keeps reading are not parsed again and again.
constexpr std::size_t kKeptFiles = 32;
constexpr std::uintmax_t kKeptBytes = 2u << 20;
// Aliases and named types followed from one parameter to its signature.
constexpr int kMaxHops = 8;
// A file larger than this is not read for a callback's types.
constexpr std::uintmax_t kMaxFileBytes = 512u << 10;

struct KeptFile {
    fs::file_time_type written;
    std::uintmax_t size = 0;
    std::shared_ptr<SyntaxTree> tree;
    // The world the tree's memo learned from, in its state then.
    const SymbolWorld* world = nullptr;
    std::optional<std::int64_t> stamp;
    std::uint64_t used = 0;  // when last read, in reads of the kept files
};

// Guards the kept trees and their memos; recursive, as typing a callee's
// receiver may type another callback's parameter.
std::recursive_mutex& keptMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

std::map<std::string, KeptFile>& keptFiles() {
    static std::map<std::string, KeptFile> kept;
    return kept;
}

bool isParameter(const SyntaxNode& p) { return p.type() == "required_parameter" || p.type() == "optional_parameter"; }

bool isThisParameter(const SyntaxNode& p) {
    const auto pattern = p.child("pattern");
    return pattern && pattern->type() == "this";
}

bool isFunctionValue(const std::string& type) {
    return type == "arrow_function" || type == "function_expression" || type == "function" ||
           type == "method_definition";
}

bool isDeclaration(const std::string& type) {
    static const std::set<std::string, std::less<>> kinds = {
        "function_declaration",      "function_signature",     "method_definition",       "method_signature",
        "abstract_method_signature", "property_signature",     "public_field_definition", "variable_declarator",
        "interface_declaration",     "type_alias_declaration", "class_declaration",       "abstract_class_declaration"};
    return kinds.contains(type);
}

// An annotation and the names of the file it is written in.
struct Written {
    SyntaxNode annotation;
    const TSNames* names;
};

// One question's reading of declarations, in the asking file and others.
class Reading {
public:
    Reading(const SyntaxTree& own, const TSNames& asking, const SymbolWorld& world)
        : own_(own), asking_(asking), world_(world) {}

    // The tree and names of the file `path` of the root.
    std::optional<std::pair<const SyntaxTree*, const TSNames*>> file(const std::string& path) {
        if (path == asking_.path) return std::make_pair(&own_, &asking_);
        if (!asking_.root || asking_.root->empty()) return std::nullopt;
        const fs::path full = fs::path(*asking_.root) / path;
        std::error_code error;
        const std::uintmax_t size = fs::file_size(full, error);
        if (error || size > kMaxFileBytes) return std::nullopt;
        const fs::file_time_type written = fs::last_write_time(full, error);
        if (error) return std::nullopt;
        std::map<std::string, KeptFile>& kept = keptFiles();
        const std::string key = full.string();
        auto it = kept.find(key);
        if (it == kept.end() || it->second.size != size || it->second.written != written) {
            std::ifstream in(full, std::ios::binary);
            if (!in) return std::nullopt;
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::shared_ptr<SyntaxTree> tree = SyntaxTree::parse(path, std::move(text));
            if (!tree) return std::nullopt;
            tree->projectRoot = asking_.root;
            if (it != kept.end()) kept.erase(it);
            std::uintmax_t bytes = size;
            for (const auto& [other, file] : kept) bytes += file.size;
            while (!kept.empty() && (kept.size() >= kKeptFiles || bytes > kKeptBytes)) {
                const auto oldest = std::min_element(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
                    return a.second.used < b.second.used;
                });
                bytes -= oldest->second.size;
                kept.erase(oldest);
            }
            it = kept.insert_or_assign(key, KeptFile{written, size, std::move(tree)}).first;
        }
        // The question holds every tree it read until it ends, whatever
        // the kept files drop meanwhile.
        if (std::find(held_.begin(), held_.end(), it->second.tree) == held_.end()) held_.push_back(it->second.tree);
        static std::uint64_t reads = 0;  // under keptMutex(), as the kept files are
        it->second.used = ++reads;
        // Resolvers keep what they learned of a world in a tree's memo.
        KeptFile& held = it->second;
        // A memo of the asking tree stands for the world it asks.
        const SymbolWorld& world = TSWorldMemo::underlying(world_);
        if (held.world != &world || !world.stamp() || held.stamp != world.stamp()) {
            held.tree->clearMemo();
            held.world = &world;
            held.stamp = world.stamp();
        }
        return std::make_pair(held.tree.get(), &TSReferences::names(*held.tree, path));
    }

    // The body of a declared type's declaration (an interface's body, an
    // alias's value), with the names of its file.
    std::optional<std::pair<SyntaxNode, const TSNames*>> declaredBody(const DeclaredType& d) {
        const auto declared = declaration(d.path, d.facts.line, d.facts.name);
        if (!declared) return std::nullopt;
        std::optional<SyntaxNode> body = declared->first.child("body");
        if (!body) body = declared->first.child("value");
        if (!body) return std::nullopt;
        return std::make_pair(*body, declared->second);
    }

    // The declaration in `path` whose name `name` stands on `line`.
    std::optional<std::pair<SyntaxNode, const TSNames*>> declaration(const std::string& path, std::int64_t line,
                                                                     std::string_view name) {
        const auto held = file(path);
        if (!held) return std::nullopt;
        const std::vector<std::int64_t>& starts = held->first->lineStarts();
        if (line < 1 || static_cast<std::size_t>(line) > starts.size()) return std::nullopt;
        const std::int64_t begin = starts[static_cast<std::size_t>(line - 1)];
        const std::int64_t end = static_cast<std::size_t>(line) < starts.size()
                                     ? starts[static_cast<std::size_t>(line)]
                                     : std::numeric_limits<std::int64_t>::max();
        // A tree read again past an error leaves out the broken spans, which
        // its first reading holds.
        const SyntaxTree* reading = held->first;
        if (const SyntaxTree* first = reading->firstReading())
            for (const auto& [from, to] : reading->brokenSpans())
                if (static_cast<std::int64_t>(from) <= begin && begin < static_cast<std::int64_t>(to)) reading = first;
        std::vector<SyntaxNode> stack{reading->root()};
        while (!stack.empty()) {
            const SyntaxNode n = stack.back();
            stack.pop_back();
            if (n.endByte() <= begin || n.startByte() >= end) continue;
            const std::string& type = n.type();
            if ((type == "identifier" || type == "property_identifier" || type == "type_identifier") &&
                n.text() == name)
                if (const auto parent = n.parent(); parent && isDeclaration(parent->type()))
                    return std::make_pair(*parent, held->second);
            n.pushNamedChildren(stack);
        }
        return std::nullopt;
    }

    // The annotations of parameter `index` of what `node` declares callable:
    // a function or signature, or a variable or property whose annotation or
    // value is one.
    std::vector<Written> parameterOf(const SyntaxNode& node, const TSNames& names, std::size_t index, int hops) {
        if (hops > kMaxHops) return {};
        if (const auto parameters = node.child("parameters")) {
            std::size_t at = 0;
            for (const SyntaxNode& p : parameters->namedChildren()) {
                if (!isParameter(p) || isThisParameter(p)) continue;
                if (at++ != index) continue;
                if (const auto type = p.child("type")) return {Written{*type, &names}};
                return {};
            }
            return {};
        }
        if (const auto type = node.child("type")) return ofAnnotation(Written{*type, &names}, index, hops + 1);
        const auto value = node.child("value");
        if (!value) return {};
        if (isFunctionValue(value->type())) return parameterOf(*value, names, index, hops + 1);
        if (value->type() != "call_expression") return {};
        // A value made by a call has the type the call returns.
        const TSTyper typer(names, world_);
        if (std::vector<Written> found = callSignatureParameter(typer.types(*value, 0), index, hops + 1);
            !found.empty())
            return found;
        // A factory that declares no return type returns the function its
        // own returns give back.
        std::vector<Written> out;
        for (const auto& [returned, returnedNames] : returnedFunctions(*value, names, typer))
            if (append(out, parameterOf(returned, *returnedNames, index, hops + 1)); !out.empty()) return out;
        return out;
    }

    // The functions a call's callee without a declared return type returns
    // (`return function createSlice(...) {...}`, or a function it declares
    // and returns by name).
    std::vector<std::pair<SyntaxNode, const TSNames*>> returnedFunctions(const SyntaxNode& call, const TSNames& names,
                                                                         const TSTyper& typer) {
        std::vector<std::pair<SyntaxNode, const TSNames*>> out;
        for (const auto& [callee, calleeNames] : callees(call, names, typer, 0)) {
            std::optional<SyntaxNode> function = callee;
            if (callee.type() == "variable_declarator") function = callee.child("value");
            if (!function || !function->child("parameters") || function->child("return_type")) continue;
            const auto body = function->child("body");
            if (!body || body->type() != "statement_block") continue;
            for (const SyntaxNode& value : tsOwnReturnValues(*body)) {
                if (isFunctionValue(value.type())) {
                    out.emplace_back(value, calleeNames);
                } else if (value.type() == "identifier") {
                    for (const SyntaxNode& statement : body->namedChildren())
                        if (statement.type() == "function_declaration")
                            if (const auto named = statement.child("name"); named && named->text() == value.text())
                                out.emplace_back(statement, calleeNames);
                }
            }
        }
        return out;
    }

    // Parameter `index` of the function an annotation writes, or of the call
    // signatures of the types it names.
    std::vector<Written> ofAnnotation(const Written& written, std::size_t index, int hops) {
        std::optional<SyntaxNode> n = written.annotation;
        while (n && (n->type() == "type_annotation" || n->type() == "parenthesized_type")) {
            const std::vector<SyntaxNode> inner = n->namedChildren();
            n = inner.size() == 1 ? std::optional<SyntaxNode>(inner.front()) : std::nullopt;
        }
        if (!n) return {};
        if (n->type() == "function_type") return parameterOf(*n, *written.names, index, hops + 1);
        // Of a union (`Reducers | ((creators: Creators) => Reducers)`), the
        // first alternative a function is given as.
        if (n->type() == "union_type") {
            for (const SyntaxNode& alternative : n->namedChildren())
                if (std::vector<Written> found = ofAnnotation(Written{alternative, written.names}, index, hops + 1);
                    !found.empty())
                    return found;
            return {};
        }
        return callSignatureParameter(namedTypes(Written{*n, written.names}), index, hops + 1);
    }

    // The member `key` of the object types an annotation writes in place
    // (`_: { endpoints: (build: Builder) => D }`), parameter `index` of it.
    std::vector<Written> inlineMemberParameter(const Written& written, std::string_view key, std::size_t index,
                                               int hops) {
        std::vector<SyntaxNode> stack{written.annotation};
        while (!stack.empty()) {
            const SyntaxNode n = stack.back();
            stack.pop_back();
            const std::string& type = n.type();
            if (type == "object_type") {
                for (const SyntaxNode& c : n.namedChildren())
                    if (const auto named = c.child("name"); named && tsQuoteTrimmed(named->text()) == key)
                        if (std::vector<Written> found = parameterOf(c, *written.names, index, hops + 1);
                            !found.empty())
                            return found;
            } else if (type == "type_annotation" || type == "parenthesized_type" || type == "intersection_type" ||
                       type == "union_type") {
                n.pushNamedChildrenFirstOnTop(stack);
            }
        }
        return {};
    }

    // Parameter `index` of the call signatures the types declare.
    std::vector<Written> callSignatureParameter(const std::vector<TypeRef>& refs, std::size_t index, int hops) {
        if (hops > kMaxHops) return {};
        std::vector<Written> out;
        for (const TypeRef& ref : refs)
            for (const DeclaredType& d : DefinitionEngine::declarations(ref, world_)) {
                const auto body = declaredBody(d);
                if (!body) continue;
                std::vector<SyntaxNode> stack{body->first};
                while (!stack.empty()) {
                    const SyntaxNode n = stack.back();
                    stack.pop_back();
                    const std::string& type = n.type();
                    if (type == "function_type") {
                        append(out, parameterOf(n, *body->second, index, hops + 1));
                    } else if (type == "object_type" || type == "interface_body") {
                        for (const SyntaxNode& c : n.namedChildren())
                            if (c.type() == "call_signature")
                                append(out, parameterOf(c, *body->second, index, hops + 1));
                    } else if (type == "intersection_type" || type == "parenthesized_type") {
                        n.pushNamedChildrenFirstOnTop(stack);
                    } else if (type == "type_identifier" || type == "generic_type") {
                        append(out, callSignatureParameter(namedTypes(Written{n, body->second}), index, hops + 1));
                    }
                }
                if (!out.empty()) return out;
            }
        return out;
    }

    // Parameter `index` of the member `key` of the types, inherited ones too.
    std::vector<Written> memberParameter(const std::vector<TypeRef>& refs, std::string_view key, std::size_t index,
                                         int hops) {
        std::vector<Written> out;
        for (const auto& [declared, member] : DefinitionEngine::members(key, refs, world_, {}, false, false)) {
            if (const auto found = declaration(declared.path, member.line, key))
                append(out, parameterOf(found->first, *found->second, index, hops + 1));
            if (!out.empty()) return out;
        }
        return out;
    }

    // The named types an annotation writes, each followed through re-exports.
    std::vector<TypeRef> namedTypes(const Written& written) const {
        std::vector<TypeRef> out = written.names->typeNames(written.annotation);
        for (TypeRef& ref : out)
            if (ref.module && *ref.module != written.names->module) ref = TSExports::typeTarget(ref, world_);
        return out;
    }

    // The declarations the callee of `call` stands for.
    std::vector<std::pair<SyntaxNode, const TSNames*>> callees(const SyntaxNode& call, const TSNames& names,
                                                               const TSTyper& typer, int depth) {
        std::vector<std::pair<SyntaxNode, const TSNames*>> out;
        const auto function = call.child(call.type() == "new_expression" ? "constructor" : "function");
        if (!function) return out;
        if (function->type() == "identifier") {
            const std::string text = function->text();
            if (TSTyper::declarations(text, function->startByte(), *function)) return out;
            std::optional<Resolution> resolved;
            if (const auto it = names.imports.find(text); it != names.imports.end())
                resolved = TSExports::resolve(it->second, world_);
            else if (names.values.contains(text)) resolved = TSReferences::lookupName(text, names, world_);
            if (!resolved) return out;
            for (const Definition& d : DefinitionEngine::definitions(*resolved, world_, false))
                if (const auto found = declaration(d.path, d.line, d.name.empty() ? std::string_view(text) : d.name))
                    out.push_back(*found);
            return out;
        }
        if (function->type() != "member_expression") return out;
        const auto object = function->child("object");
        const auto property = function->child("property");
        if (!object || !property) return out;
        const std::string key = property->text();
        for (const auto& [declared, member] :
             DefinitionEngine::members(key, typer.types(*object, depth + 1), world_, {}, false, false))
            if (const auto found = declaration(declared.path, member.line, key)) out.push_back(*found);
        return out;
    }

    // What calling the value a declaration holds returns: the return types
    // of the call signatures of its declared type, or of the type of the
    // call that made it.
    std::vector<TypeRef> valueCallResult(const SyntaxNode& node, const TSNames& names) {
        if (node.type() != "variable_declarator") return {};
        std::vector<TypeRef> refs;
        std::vector<TypeRef> out;
        if (const auto type = node.child("type")) {
            refs = namedTypes(Written{*type, &names});
        } else if (const auto value = node.child("value"); value && value->type() == "call_expression") {
            const TSTyper typer(names, world_);
            refs = typer.types(*value, 0);
            if (refs.empty())
                for (const auto& [returned, returnedNames] : returnedFunctions(*value, names, typer))
                    if (const auto written = returned.child("return_type"))
                        for (const TypeRef& t : namedTypes(Written{*written, returnedNames}))
                            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
            if (!out.empty()) return out;
        }
        for (const TypeRef& ref : refs)
            for (const DeclaredType& d : DefinitionEngine::declarations(ref, world_)) {
                const auto body = declaredBody(d);
                if (!body) continue;
                std::vector<SyntaxNode> signatures;
                if (body->first.type() == "function_type") signatures.push_back(body->first);
                std::vector<SyntaxNode> stack{body->first};
                while (!stack.empty()) {
                    const SyntaxNode n = stack.back();
                    stack.pop_back();
                    if (n.type() == "object_type" || n.type() == "interface_body") {
                        for (const SyntaxNode& c : n.namedChildren())
                            if (c.type() == "call_signature") signatures.push_back(c);
                    } else if (n.type() == "intersection_type" || n.type() == "parenthesized_type") {
                        n.pushNamedChildrenFirstOnTop(stack);
                    }
                }
                for (const SyntaxNode& signature : signatures)
                    if (const auto returned = signature.child("return_type"))
                        for (const TypeRef& t : namedTypes(Written{*returned, body->second}))
                            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
                if (!out.empty()) return out;
            }
        return out;
    }

private:
    static void append(std::vector<Written>& to, std::vector<Written> more) {
        to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }

    const SyntaxTree& own_;
    const TSNames& asking_;
    const SymbolWorld& world_;
    std::vector<std::shared_ptr<SyntaxTree>> held_;
};

// Where an unannotated parameter bound at `name` stands: its function, and
// which parameter it is.
std::optional<std::pair<SyntaxNode, std::size_t>> parameterSite(const SyntaxNode& name) {
    if (name.type() != "identifier") return std::nullopt;
    const auto parent = name.parent();
    if (!parent) return std::nullopt;
    if (parent->type() == "arrow_function") {
        const auto field = name.fieldName();
        if (!field || *field != "parameter") return std::nullopt;
        return std::make_pair(*parent, std::size_t{0});
    }
    if (!isParameter(*parent) || parent->child("type")) return std::nullopt;
    const auto pattern = parent->child("pattern");
    if (!pattern || !(*pattern == name)) return std::nullopt;
    const auto list = parent->parent();
    const auto function = list ? list->parent() : std::nullopt;
    if (!function || !isFunctionValue(function->type())) return std::nullopt;
    std::size_t index = 0;
    for (const SyntaxNode& p : list->namedChildren()) {
        if (p == *parent) return std::make_pair(*function, index);
        if (isParameter(p) && !isThisParameter(p)) ++index;
    }
    return std::nullopt;
}

}  // namespace

std::vector<TypeRef> parameterTypes(const SyntaxNode& name, const TSNames& names, const TSTyper& typer, int depth) {
    const auto site = parameterSite(name);
    if (!site) return {};
    const auto& [function, parameter] = *site;
    // The function is a key's value or method in an object literal given
    // to a call, or an argument of the call itself.
    std::optional<std::string> key;
    std::optional<SyntaxNode> given = function;
    std::optional<SyntaxNode> up = function.parent();
    if (function.type() == "method_definition") {
        const auto named = function.child("name");
        if (!named || named->type() != "property_identifier") return {};
        key = named->text();
        given = up;
        up = up ? up->parent() : std::nullopt;
    } else if (up && up->type() == "pair") {
        const auto named = up->child("key");
        const auto value = up->child("value");
        if (!named || !value || !(*value == function) ||
            (named->type() != "property_identifier" && named->type() != "string"))
            return {};
        key = tsQuoteTrimmed(named->text());
        given = up->parent();
        up = given ? given->parent() : std::nullopt;
    }
    if (key && (!given || given->type() != "object")) return {};
    if (!up || up->type() != "arguments") return {};
    const auto call = up->parent();
    if (!call || (call->type() != "call_expression" && call->type() != "new_expression")) return {};
    std::optional<std::size_t> argument;
    std::size_t index = 0;
    for (const SyntaxNode& a : up->namedChildren()) {
        if (a == *given) argument = index;
        if (a.type() != "comment") ++index;
    }
    if (!argument) return {};

    const std::lock_guard lock(keptMutex());
    Reading reading(name.tree(), names, typer.world());
    std::vector<Written> written;
    for (const auto& [callee, calleeNames] : reading.callees(*call, names, typer, depth)) {
        for (const Written& w : reading.parameterOf(callee, *calleeNames, *argument, 0)) {
            if (key) {
                std::vector<Written> found = reading.inlineMemberParameter(w, *key, parameter, 1);
                if (found.empty()) found = reading.memberParameter(reading.namedTypes(w), *key, parameter, 1);
                written.insert(written.end(), found.begin(), found.end());
            } else {
                std::vector<Written> found = reading.ofAnnotation(w, parameter, 1);
                written.insert(written.end(), found.begin(), found.end());
            }
        }
        if (!written.empty()) break;
    }
    std::vector<TypeRef> out;
    for (const Written& w : written)
        for (const TypeRef& t : reading.namedTypes(w))
            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    return out;
}

std::vector<TypeRef> callResult(const SyntaxNode& call, const TSNames& names, const TSTyper& typer, int depth) {
    const std::lock_guard lock(keptMutex());
    Reading reading(call.tree(), names, typer.world());
    for (const auto& [callee, calleeNames] : reading.callees(call, names, typer, depth))
        if (std::vector<TypeRef> found = reading.valueCallResult(callee, *calleeNames); !found.empty()) return found;
    return {};
}

}  // namespace tolvan::TSContextTypes
