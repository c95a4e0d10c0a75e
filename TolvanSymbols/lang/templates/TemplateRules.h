#pragma once
// How template languages name files, components and classes: tag rules turn
// an element's tag name, path rules a quoted literal after a recognised lead,
// into ordered groups of lookups. Each rule set is built once per process
// (its expressions compiled then) and only read afterwards.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unicode/uversion.h>

#include "TolvanSymbols/facts/FileFacts.h"

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace tolvan {

// One thing to look for; which fields count depends on the kind.
struct TemplateLookup {
    enum class Kind {
        Scope,       // name: an identifier of the current file's own code
        Registered,  // name: what a tag registration names
        File,        // path: files with that path or ending in "/" and it, nearest first
        Relative,    // path: from the current file's folder
        Namespaced,  // name: views namespace, path: inside its folders
        Beside,      // name: a file name, path: from the folder of each such file
        Joined,      // name: component name built from paths below `folder`, with `ext`, in roots with a marker
        Type,        // type: the declarations of a type
        Own,         // name: the current file itself when its file name is this
        Rendered,    // name: a function component of the language registering the folder
    };
    Kind kind = Kind::File;
    std::string name;
    std::string path;
    std::string folder;
    std::string ext;
    std::vector<std::string> markers;
    std::optional<TypeRef> type;

    static TemplateLookup of(Kind kind, std::string name, std::string path = "") {
        TemplateLookup l;
        l.kind = kind;
        l.name = std::move(name);
        l.path = std::move(path);
        return l;
    }

    bool operator==(const TemplateLookup&) const = default;
};

// Tried in order; the first group that finds anything answers.
using TemplateLookupGroups = std::vector<std::vector<TemplateLookup>>;

struct TagRule {
    enum class Region { File, Markup };  // Markup: not inside script or style elements
    Region region = Region::File;
    std::function<TemplateLookupGroups(std::string_view)> lookups;
};

struct PathRule {
    PathRule(std::string lead, std::function<TemplateLookupGroups(std::string_view)> lookups);

    // Whether the text just before a literal ends with the lead.
    bool matches(std::string_view before) const;

    std::string lead;
    std::shared_ptr<const icu::RegexPattern> regex;  // none when the lead does not compile
    std::function<TemplateLookupGroups(std::string_view)> lookups;
};

struct TemplateRules {
    std::vector<TagRule> tags;
    std::vector<PathRule> paths;
};

namespace TemplateRuleSets {

// The rule set its row names (PackRow::templates), one object for all the
// packs that name it; null for packs without one.
std::shared_ptr<const TemplateRules> forPack(std::string_view packId);

// The lookups of each set. Those that name the files of the one language
// whose frameworks they serve are defined in that language's folder under
// lang/.

TemplateLookupGroups customElement(std::string_view tag);
TemplateLookupGroups vueComponent(std::string_view tag);
TemplateLookupGroups svelteComponent(std::string_view tag);
TemplateLookupGroups bladeComponent(std::string_view tag);
TemplateLookupGroups heexComponent(std::string_view tag);
TemplateLookupGroups twigFile(std::string_view literal);
TemplateLookupGroups bladeView(std::string_view literal);
TemplateLookupGroups djangoTemplate(std::string_view literal);
TemplateLookupGroups angularFile(std::string_view literal);

}  // namespace TemplateRuleSets
}  // namespace tolvan
