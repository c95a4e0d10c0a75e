// The rules by which PHP's template frameworks name their files: Blade's
// components and views (".blade.php") and the bundles of Twig's Symfony
// templates, whose kernel is a class file. Declared with the other rule sets
// in TolvanSymbols/lang/templates/TemplateRules.h; pure functions.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "TolvanSymbols/lang/templates/TemplateNames.h"
#include "TolvanSymbols/lang/templates/TemplateRules.h"

namespace tolvan {
namespace {

using Kind = TemplateLookup::Kind;
using Groups = TemplateLookupGroups;

// The separator goes in once `out` holds text, so {"a", "b"} with "/" gives a/b, no parts give an
// empty string, and empty leading parts add no separator.
std::string joinedParts(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) out += separator;
        out += p;
    }
    return out;
}

}  // namespace

namespace TemplateRuleSets {

// Takes a tag name such as `x-forms.input` to the places its component may be. The dots become
// folders, so d is forms/input, which gives forms/input.blade.php, forms/input/index.blade.php and
// forms/input/input.blade.php, plus the class App\View\Components\Forms\Input. Slots and the
// dynamic component name no file, so they give no lookups.
Groups bladeComponent(std::string_view tag) {
    if (!tag.starts_with("x-")) return {};
    std::string rest(tag.substr(2));
    if (rest.empty() || rest.starts_with("slot") || rest == "dynamic-component") return {};
    std::optional<std::string> space;
    // `x-admin::card` splits into the namespace admin and the name card; a namespaced tag gets no
    // class lookup.
    if (const std::size_t colons = rest.find("::"); colons != std::string::npos) {
        space = rest.substr(0, colons);
        rest = rest.substr(colons + 2);
    }
    const std::vector<std::string_view> pieces = TemplateNames::pieces(rest, ".");
    const std::vector<std::string> parts(pieces.begin(), pieces.end());
    if (parts.empty()) return {};
    const std::string d = joinedParts(parts, "/");
    const std::string names[] = {d + ".blade.php", d + "/index.blade.php", d + "/" + parts.back() + ".blade.php"};
    if (space)
        return {{TemplateLookup::of(Kind::Namespaced, *space, names[0]),
                 TemplateLookup::of(Kind::Namespaced, *space, names[1]),
                 TemplateLookup::of(Kind::Namespaced, *space, names[2])}};
    std::vector<std::string> module = {"App", "View", "Components"};
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) module.push_back(TemplateNames::pascalCase(parts[i]));
    TemplateLookup type = TemplateLookup::of(Kind::Type, "");
    type.type =
        TypeRef{.name = TemplateNames::pascalCase(parts.back()), .module = joinedParts(module, "\\"), .exact = true};
    // Group 0 is the class, group 1 the files under resources/views/components and group 2 those
    // under components. The loop fills the last two by index, so both have to exist beforehand.
    Groups groups{{type}, {}, {}};
    for (const std::string& n : names) {
        groups[1].push_back(TemplateLookup::of(Kind::File, "", "resources/views/components/" + n));
        groups[2].push_back(TemplateLookup::of(Kind::File, "", "components/" + n));
    }
    return groups;
}

// A plain `shop/cart.html.twig` lies under templates/. `@Shop/cart.html.twig` splits at the first
// slash into the bundle Shop and the path cart.html.twig, with ShopBundle.php as the kernel file
// that the bundle's own templates are looked up beside.
Groups twigFile(std::string_view literal) {
    if (!literal.ends_with(".twig") || literal.find(" ") != std::string_view::npos) return {};
    if (!literal.starts_with("@")) return {{TemplateLookup::of(Kind::File, "", "templates/" + std::string(literal))}};
    std::string rest(literal.substr(1));
    const bool overrides = rest.starts_with("!");
    if (overrides) rest.erase(0, 1);
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos) return {};
    const std::string bundle = rest.substr(0, slash);
    const std::string path = rest.substr(slash + 1);
    const std::string kernel = bundle + "Bundle";
    const std::vector<TemplateLookup> bundleGroup = {
        TemplateLookup::of(Kind::Beside, kernel + ".php", "Resources/views/" + path),
        TemplateLookup::of(Kind::Beside, kernel + ".php", "../templates/" + path),
        TemplateLookup::of(Kind::Namespaced, bundle, path)};
    // With `@!Shop/...` the project's override is left out and just the bundle's own files remain;
    // otherwise templates/bundles/ShopBundle/ forms a group ahead of them.
    if (overrides) return {bundleGroup};
    return {{TemplateLookup::of(Kind::File, "", "templates/bundles/" + kernel + "/" + path)}, bundleGroup};
}

// Filters literals by their characters: one with a character a view name can't have, such as a
// space, gives no lookups. `shop::mail.order` passes and becomes mail/order.blade.php and
// mail/order.php in the namespace shop.
Groups bladeView(std::string_view literal) {
    if (literal.empty() || literal.ends_with(".twig") || literal.ends_with(".php")) return {};
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(literal.size());
    while (i < length) {
        UChar32 c;
        // U8_NEXT moves `i` past a whole character and gives a negative `c` for malformed UTF-8,
        // which rejects the literal.
        U8_NEXT(literal.data(), i, length, c);
        if (c < 0) return {};
        if (!u_isalpha(c) && !u_isdigit(c) && c != '.' && c != '_' && c != '-' && c != ':' && c != '/') return {};
    }
    std::optional<std::string> space;
    std::string view(literal);
    if (const std::size_t colons = view.find("::"); colons != std::string::npos) {
        space = view.substr(0, colons);
        view = view.substr(colons + 2);
    }
    std::string d = view;
    std::replace(d.begin(), d.end(), '.', '/');
    const std::string blade = d + ".blade.php";
    const std::string plain = d + ".php";
    if (space)
        return {
            {TemplateLookup::of(Kind::Namespaced, *space, blade), TemplateLookup::of(Kind::Namespaced, *space, plain)}};
    return {{TemplateLookup::of(Kind::File, "", "resources/views/" + blade),
             TemplateLookup::of(Kind::File, "", "resources/views/" + plain)},
            {TemplateLookup::of(Kind::File, "", blade)}};
}

}  // namespace TemplateRuleSets
}  // namespace tolvan
