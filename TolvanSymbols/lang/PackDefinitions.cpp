// The declaration tables of each language: which grammar nodes declare which
// kind of symbol, hold members, are function bodies or list supertypes. Node
// types and field names are the pinned grammars' own.

#include <iostream>

#include "TolvanSymbols/lang/WebResolvers.h"
#include "TolvanSymbols/lang/elixir/ElixirReferences.h"
#include "TolvanSymbols/lang/go/GoReferences.h"
#include "TolvanSymbols/lang/lua/LuaReferences.h"
#include "TolvanSymbols/lang/python/PythonReferences.h"
#include "TolvanSymbols/lang/rust/RustReferences.h"
#include "TolvanSymbols/lang/scala/ScalaReferences.h"
#include "TolvanSymbols/lang/shell/ShellReferences.h"
#include "TolvanSymbols/lang/swift/SwiftReferences.h"
#include "TolvanSymbols/lang/templates/TemplateRules.h"
#include "TolvanSymbols/lang/zig/ZigReferences.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "TolvanSymbols/packs/QueryFiles.h"
#include "TolvanSymbols/packs/SymbolResources.h"

namespace tolvan {
namespace {

using K = SymbolKind;
using KindTable = std::map<std::string, SymbolKind>;

const KindTable kScriptDeclarationKinds = {
    {"class_declaration", K::Class},
    {"class", K::Class},
    {"method_definition", K::Method},
    {"function_declaration", K::Function},
    {"generator_function_declaration", K::Function},
    {"function_expression", K::Function},
    {"generator_function", K::Function},
    {"field_definition", K::Property},
};

const KindTable kTypeScriptDeclarationKinds = {
    {"abstract_class_declaration", K::Class},
    {"interface_declaration", K::Interface},
    {"enum_declaration", K::Enum},
    {"type_alias_declaration", K::Type},
    {"public_field_definition", K::Property},
    {"property_signature", K::Property},
    {"method_signature", K::Method},
    {"abstract_method_signature", K::Method},
    {"function_signature", K::Function},
    {"enum_assignment", K::Constant},
    {"enum_body", K::Constant},
};

const std::set<std::string> kScriptFunctionNodes = {
    "function_declaration",           "function_expression", "arrow_function", "method_definition",
    "generator_function_declaration", "generator_function",
};

std::map<std::string, std::string> named(std::initializer_list<const char*> types, const char* field = "name") {
    std::map<std::string, std::string> map;
    for (const char* type : types) map.emplace(type, field);
    return map;
}

LanguagePack definition(const std::string& id, const QueryFiles& queries) {
    LanguagePack p;
    p.id = id;
    const PackManifestEntry* entry = PackManifest::entry(id);
    p.name = entry != nullptr ? entry->name : id;
    if (entry != nullptr) p.extensions = entry->extensions;
    if (id == "vue" || id == "svelte") {
        p.source = PackSource::Scripts;
        p.ts = "typescript";
        p.js = "javascript";
    } else if (id == "twig" || id == "html" || id == "heex") {
        p.source = PackSource::Text;
    } else if (entry != nullptr) {
        QueryTexts texts = queries.texts(*entry);
        p.tagsQuery = std::move(texts.tags);
        p.extraQuery = std::move(texts.extra);
    }

    if (id == "php") {
        p.kinds = {{"class_declaration", K::Class},      {"interface_declaration", K::Interface},
                   {"trait_declaration", K::Trait},      {"enum_declaration", K::Enum},
                   {"function_definition", K::Function}, {"method_declaration", K::Method},
                   {"property_element", K::Property},    {"property_promotion_parameter", K::Property},
                   {"const_element", K::Constant},       {"enum_case", K::Constant}};
        p.containers = named({"class_declaration", "interface_declaration", "trait_declaration", "enum_declaration"});
        p.functions = {"function_definition", "method_declaration", "anonymous_function", "arrow_function"};
        p.heritage = {"base_clause"};
    } else if (id == "typescript" || id == "tsx") {
        p.kinds = kScriptDeclarationKinds;
        p.kinds.insert(kTypeScriptDeclarationKinds.begin(), kTypeScriptDeclarationKinds.end());
        p.containers = named(
            {"class_declaration", "class", "abstract_class_declaration", "interface_declaration", "enum_declaration"});
        p.functions = kScriptFunctionNodes;
        p.heritage = {"extends_clause"};
    } else if (id == "javascript") {
        p.kinds = kScriptDeclarationKinds;
        p.containers = named({"class_declaration", "class"});
        p.functions = kScriptFunctionNodes;
        p.heritage = {"class_heritage"};
    } else if (id == "python") {
        p.kinds = {{"class_definition", K::Class}, {"function_definition", K::Function}};
        p.containers = named({"class_definition"});
        p.functions = {"function_definition", "lambda"};
        p.heritage = {"argument_list"};
        p.methodFields = true;
        p.references = std::make_shared<const PythonReferences>();
    } else if (id == "swift") {
        p.kinds = {{"protocol_declaration", K::Interface},
                   {"function_declaration", K::Function},
                   {"protocol_function_declaration", K::Method},
                   {"property_declaration", K::Property},
                   {"init_declaration", K::Method},
                   {"enum_entry", K::Constant},
                   {"typealias_declaration", K::Type}};
        p.variants = {
            {"class_declaration", {{"class", K::Class}, {"struct", K::Class}, {"actor", K::Class}, {"enum", K::Enum}}}};
        p.containers = named({"class_declaration", "protocol_declaration"});
        p.functions = {"function_declaration", "init_declaration",  "deinit_declaration",
                       "lambda_literal",       "computed_property", "subscript_declaration"};
        p.heritage = {"inheritance_specifier"};
        p.references = std::make_shared<const SwiftReferences>();
    } else if (id == "go") {
        p.kinds = {{"function_declaration", K::Function},
                   {"method_declaration", K::Method},
                   {"field_declaration", K::Property}};
        p.containers = named({"type_spec"});
        p.receivers = {{"method_declaration", "receiver"}};
        p.functions = {"function_declaration", "method_declaration", "func_literal"};
        p.references = std::make_shared<const GoReferences>();
    } else if (id == "rust") {
        p.kinds = {{"struct_item", K::Class},          {"enum_item", K::Enum},
                   {"union_item", K::Class},           {"type_item", K::Type},
                   {"function_item", K::Function},     {"function_signature_item", K::Method},
                   {"trait_item", K::Interface},       {"macro_definition", K::Function},
                   {"const_item", K::Constant},        {"static_item", K::Constant},
                   {"field_declaration", K::Property}, {"enum_variant", K::Constant}};
        p.containers = {{"impl_item", "type"}, {"trait_item", "name"}, {"struct_item", "name"}, {"enum_item", "name"}};
        p.functions = {"function_item", "closure_expression"};
        p.references = std::make_shared<const RustReferences>();
    } else if (id == "zig") {
        p.kinds = {{"function_declaration", K::Function}, {"container_field", K::Property}};
        p.containers = named({"struct_declaration", "enum_declaration", "union_declaration", "opaque_declaration"}, "");
        p.functions = {"function_declaration", "test_declaration", "comptime_declaration"};
        p.references = std::make_shared<const ZigReferences>();
    } else if (id == "lua") {
        p.functions = {"function_declaration", "function_definition"};
        p.references = std::make_shared<const LuaReferences>();
    } else if (id == "c_sharp") {
        p.kinds = {{"class_declaration", K::Class},         {"struct_declaration", K::Class},
                   {"record_declaration", K::Class},        {"interface_declaration", K::Interface},
                   {"enum_declaration", K::Enum},           {"method_declaration", K::Method},
                   {"constructor_declaration", K::Method},  {"property_declaration", K::Property},
                   {"enum_member_declaration", K::Constant}};
        p.containers = named({"class_declaration", "struct_declaration", "record_declaration", "interface_declaration",
                              "enum_declaration"});
        p.functions = {"method_declaration", "constructor_declaration", "local_function_statement", "lambda_expression",
                       "accessor_declaration"};
        p.heritage = {"base_list"};
    } else if (id == "java") {
        p.kinds = {{"class_declaration", K::Class},
                   {"record_declaration", K::Class},
                   {"interface_declaration", K::Interface},
                   {"enum_declaration", K::Enum},
                   {"annotation_type_declaration", K::Interface},
                   {"method_declaration", K::Method},
                   {"constructor_declaration", K::Method},
                   {"enum_constant", K::Constant}};
        p.containers = named({"class_declaration", "record_declaration", "interface_declaration", "enum_declaration",
                              "annotation_type_declaration"});
        p.functions = {"method_declaration", "constructor_declaration", "lambda_expression"};
        p.heritage = {"superclass"};
    } else if (id == "kotlin") {
        p.kinds = {
            {"class_declaration", K::Class}, {"object_declaration", K::Class}, {"function_declaration", K::Function}};
        p.functions = {"function_declaration", "lambda_literal", "anonymous_function"};
    } else if (id == "c") {
        p.functions = {"function_definition"};
    } else if (id == "cpp") {
        p.kinds = {{"class_specifier", K::Class}, {"struct_specifier", K::Class}};
        p.containers = named({"class_specifier", "struct_specifier"});
        p.functions = {"function_definition", "lambda_expression"};
        p.heritage = {"base_class_clause"};
    } else if (id == "ruby") {
        p.kinds = {{"class", K::Class}, {"module", K::Class}, {"method", K::Method}, {"singleton_method", K::Method}};
        p.containers = named({"class", "module"});
        p.functions = {"method", "singleton_method", "block", "do_block", "lambda"};
        p.heritage = {"superclass"};
    } else if (id == "bash") {
        p.kinds = {{"function_definition", K::Function}, {"variable_assignment", K::Constant}};
        p.functions = {"function_definition"};
        p.references = std::make_shared<const ShellReferences>();
    } else if (id == "scala") {
        p.kinds = {{"class_definition", K::Class},        {"object_definition", K::Class},
                   {"trait_definition", K::Interface},    {"enum_definition", K::Enum},
                   {"package_object", K::Class},          {"function_definition", K::Function},
                   {"function_declaration", K::Function}, {"val_definition", K::Property},
                   {"val_declaration", K::Property},      {"var_definition", K::Property},
                   {"var_declaration", K::Property},      {"given_definition", K::Property},
                   {"type_definition", K::Type},          {"simple_enum_case", K::Constant},
                   {"full_enum_case", K::Constant},       {"class_parameter", K::Property}};
        p.containers =
            named({"class_definition", "object_definition", "trait_definition", "enum_definition", "package_object"});
        p.functions = {"function_definition", "lambda_expression", "given_definition"};
        p.heritage = {"extends_clause"};
        p.references = std::make_shared<const ScalaReferences>();
    }
    if (id == "elixir") p.references = std::make_shared<const ElixirReferences>();
    if (auto resolver = webResolver(id)) p.references = std::move(resolver);
    p.templates = TemplateRuleSets::forPack(id);
    return p;
}

}  // namespace

std::vector<LanguagePack> packDefinitions() {
    static const char* const kOrder[] = {
        "php", "typescript", "tsx",  "javascript", "vue",     "svelte", "python", "swift",
        "go",  "rust",       "twig", "html",       "c_sharp", "java",   "kotlin", "c",
        "cpp", "ruby",       "bash", "scala",      "zig",     "elixir", "heex",   "lua",
    };
    const QueryFiles queries(SymbolResources::queryBundle(), std::cerr);
    std::vector<LanguagePack> packs;
    for (const char* id : kOrder) packs.push_back(definition(id, queries));
    return packs;
}

}  // namespace tolvan
