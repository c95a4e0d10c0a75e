/*
 * Maps a tag name or quoted literal to ordered groups of lookups, and chooses which of these
 * mappings a pack uses. forPack reads the pack's row and returns the rule set of that name, which
 * buildRules assembled when the table was first needed. A tag rule carries just a mapping function
 * and a region; a path rule also has a lead expression, compiled in its constructor and tried by
 * matches against the text before the literal. The mapping functions keep no state and return no
 * groups for a name they do not recognise.
 */
#include "TolvanSymbols/lang/templates/TemplateRules.h"

#include <algorithm>
#include <map>

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "TolvanSymbols/lang/templates/TemplateNames.h"
#include "TolvanSymbols/packs/PackRow.h"

namespace tolvan {
namespace {

using Kind = TemplateLookup::Kind;
using Groups = TemplateLookupGroups;

// Earlier items of a list or a condition before the literal.
constexpr const char* kItemTail = R"((?:[\s\[\],?:!.\w]|'[^']*'|"[^"]*")*)";
// Optionally an opening bracket and the earlier quoted items of a list.
constexpr const char* kListTail = R"((?:\[(?:[\s,]|'[^']*'|"[^"]*")*)?)";

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Decodes a whole code point rather than a byte, so a capital outside ASCII counts too. U8_NEXT
// gives a negative value for malformed UTF-8, which makes the answer false.
bool startsUpper(std::string_view text) {
    if (text.empty()) return false;
    std::int32_t i = 0;
    UChar32 c;
    U8_NEXT(text.data(), i, static_cast<std::int32_t>(text.size()), c);
    return c >= 0 && u_isUUppercase(c);
}

// Not the negation of startsUpper: a digit, an underscore, malformed bytes or an empty text make
// both false.
bool startsLower(std::string_view text) {
    if (text.empty()) return false;
    std::int32_t i = 0;
    UChar32 c;
    U8_NEXT(text.data(), i, static_cast<std::int32_t>(text.size()), c);
    return c >= 0 && u_isULowercase(c);
}

// The rule sets, by the name a pack's row gives (`.templates`).
std::shared_ptr<const TemplateRules> buildRules(std::string_view set) {
    namespace R = TemplateRuleSets;
    auto rules = std::make_shared<TemplateRules>();
    const TagRule custom{TagRule::Region::File, R::customElement};
    const std::string itemTail = kItemTail;
    const std::string listTail = kListTail;
    auto twig = [&] {
        // The item tail lets a later entry of a list match as well: before the second literal of
        // `{% include ['a.twig', 'b.twig'] %}` stands `{% include ['a.twig', `, and the tail
        // consumes the bracket, the first literal, the comma and the space.
        return std::vector<PathRule>{
            PathRule(R"(\{%-?\s*(?:include|extends|embed|import|from|use)\s+)" + itemTail, R::twigFile),
            PathRule(R"(\{%-?\s*form_theme\s+[\w.]+\s+(?:with\s+)?)" + itemTail, R::twigFile),
            PathRule(R"(\b(?:include|source)\(\s*)" + listTail, R::twigFile)};
    };
    if (set == "vue") {
        rules->tags = {{TagRule::Region::Markup, R::vueComponent}};
    } else if (set == "svelte") {
        rules->tags = {{TagRule::Region::Markup, R::svelteComponent}};
    } else if (set == "twig") {
        rules->tags = {custom};
        rules->paths = twig();
    } else if (set == "jinja") {
        rules->tags = {custom};
        rules->paths = {PathRule(R"(\{%-?\s*(?:include|extends|import|from)\s+)" + itemTail, R::djangoTemplate)};
    } else if (set == "blade") {
        rules->tags = {{TagRule::Region::File, R::bladeComponent}, custom};
        // The When and Unless forms take a condition first, so their lead runs over one argument
        // and its comma: `@includeWhen($ok, ` matches just before the view name. The last rule
        // covers calls such as `->render(` and therefore maps to twigFile, not to bladeView.
        rules->paths = {
            PathRule(
                R"(@(?:include|includeIf|extends|component|each|includeFirst|extendsFirst|livewire)\(\s*)" + listTail,
                R::bladeView),
            PathRule(R"(@include(?:When|Unless)\([^,]+,\s*)", R::bladeView),
            PathRule(
                R"((?:\bview|View::make|View::first|View::exists|view\(\)->make|[vV]iewFactory->make|->view->make|->markdown|->view)\(\s*)" +
                    listTail,
                R::bladeView),
            PathRule(
                R"((?:->render|->renderView|->renderBlock|->renderBlockView|->stream|->htmlTemplate|->textTemplate|#\[Template)\(\s*)",
                R::twigFile)};
    } else if (set == "django") {
        // The call rule allows one plain argument before the template, so the literal in
        // `render(request, 'blog/list.html')` is reached with `request, ` consumed by the optional
        // part.
        rules->paths = {
            PathRule(
                R"(\b(?:render|render_to_string|render_to_response|get_template|select_template|TemplateResponse|SimpleTemplateResponse|render_template)\(\s*(?:[\w.]+\s*,\s*)?)" +
                    listTail,
                R::djangoTemplate),
            PathRule(R"(\b\w*template(?:_name)?\s*[=:]\s*[(\[]?(?:[\s,]|'[^']*'|"[^"]*")*)", R::djangoTemplate),
            PathRule(R"(['"]template_name['"]\s*:\s*)", R::djangoTemplate)};
    } else if (set == "angular") {
        rules->tags = {custom};
        // `templateUrl` and `styleUrl` must stand directly before the literal, while `styleUrls`
        // needs its opening bracket and may have earlier entries between.
        rules->paths = {PathRule(R"(\b(?:templateUrl|styleUrl)\s*:\s*|\bstyleUrls\s*:\s*\[(?:[\s,]|'[^']*'|"[^"]*")*)",
                                 R::angularFile)};
    } else if (set == "heex") {
        rules->tags = {{TagRule::Region::File, R::heexComponent}};
    } else {
        // An unknown set name yields null; forPack stores that null and returns it, so such a pack
        // looks the same as one without rules.
        return nullptr;
    }
    return rules;
}

}  // namespace

// The body has to read the member `lead`, because the parameter `leadText` has already been moved
// from. Copies of a rule share one compiled pattern through the shared pointer.
PathRule::PathRule(std::string leadText, std::function<TemplateLookupGroups(std::string_view)> lookupsOf)
    : lead(std::move(leadText)), lookups(std::move(lookupsOf)) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError error;
    // Anchored at the end: the lead must end right where the literal opens.
    std::shared_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8("(?:" + lead + ")$"), 0, error, status));
    // The pattern is owned before the status is checked, so it is released on failure too. A lead
    // that does not compile leaves `regex` null, and matches then answers false.
    if (U_SUCCESS(status)) regex = std::move(compiled);
}

// Searches instead of matching the whole text: the lead may begin anywhere in `before`, but has to
// run to its end.
bool PathRule::matches(std::string_view before) const {
    if (!regex) return false;
    UErrorCode status = U_ZERO_ERROR;
    // The ICU matcher refers to this string without copying it, so it must be a named local that
    // lives as long as the matcher.
    const icu::UnicodeString subject =
        icu::UnicodeString::fromUTF8(icu::StringPiece(before.data(), static_cast<std::int32_t>(before.size())));
    // The match state lives in a matcher made for this call, which leaves the shared pattern
    // read-only.
    std::unique_ptr<icu::RegexMatcher> matcher(regex->matcher(subject, status));
    if (U_FAILURE(status) || !matcher) return false;
    return matcher->find(status) && U_SUCCESS(status);
}

namespace TemplateRuleSets {

// Null for an unknown pack, for a pack whose row names no set, and for a set buildRules does not
// know. The map's keys are views, so the text of the rows must outlive it.
std::shared_ptr<const TemplateRules> forPack(std::string_view packId) {
    // Built once per set, so packs that share a set share its rules.
    static const std::map<std::string_view, std::shared_ptr<const TemplateRules>> kSets = [] {
        std::map<std::string_view, std::shared_ptr<const TemplateRules>> sets;
        for (const PackRow& row : PackRow::all())
            if (!row.templates.empty() && !sets.contains(row.templates))
                sets.emplace(row.templates, buildRules(row.templates));
        return sets;
    }();
    const PackRow* row = PackRow::of(packId);
    if (row == nullptr) return nullptr;
    const auto it = kSets.find(row->templates);
    return it != kSets.end() ? it->second : nullptr;
}

// `my-card` gives one Registered lookup. A name without a hyphen is taken as a plain element, and
// a colon or a dot rules the name out.
Groups customElement(std::string_view tag) {
    if (!contains(tag, "-") || contains(tag, ":") || contains(tag, ".")) return {};
    return {{TemplateLookup::of(Kind::Registered, std::string(tag))}};
}

// Accepts a hyphenated tag or one starting with a capital. `UserCard` gives, in order, the
// identifier `UserCard`, the registration `UserCard`, the current file if it is `UserCard.vue`,
// and a joined lookup below `components`. The Registered lookup keeps the spelling of the tag,
// while the others use the Pascal form.
Groups vueComponent(std::string_view tag) {
    if (tag.empty() || contains(tag, ":") || contains(tag, ".")) return {};
    std::string pascal;
    if (contains(tag, "-")) {
        pascal = TemplateNames::pascalCase(tag);
    } else {
        if (!startsUpper(tag)) return {};
        pascal = std::string(tag);
    }
    TemplateLookup joinedLookup = TemplateLookup::of(Kind::Joined, pascal);
    joinedLookup.folder = "components";
    joinedLookup.ext = "vue";
    joinedLookup.markers = {"nuxt.config.ts", "nuxt.config.js", "nuxt.config.mjs"};
    return {{TemplateLookup::of(Kind::Scope, pascal)},
            {TemplateLookup::of(Kind::Registered, std::string(tag))},
            {TemplateLookup::of(Kind::Own, pascal + ".vue")},
            {joinedLookup}};
}

// Only the part before the first dot is an identifier of the file: `Menu.Item` looks up `Menu`.
// Without a dot, substr takes the whole tag.
Groups svelteComponent(std::string_view tag) {
    if (contains(tag, ":") || !startsUpper(tag)) return {};
    const std::size_t dot = tag.find('.');
    return {{TemplateLookup::of(Kind::Scope, std::string(tag.substr(0, dot)))}};
}

// A leading dot marks a local component and is kept in the name, as in `.button`. Otherwise the
// last piece must start in lower case: `Core.button` passes, but `Core.Button` and `div` give
// nothing.
Groups heexComponent(std::string_view tag) {
    if (tag.starts_with(".")) return {{TemplateLookup::of(Kind::Rendered, std::string(tag))}};
    const std::vector<std::string_view> parts = TemplateNames::pieces(tag, ".");
    if (!contains(tag, ".") || !startsUpper(tag) || parts.empty() || !startsLower(parts.back())) return {};
    return {{TemplateLookup::of(Kind::Rendered, std::string(tag))}};
}

// `blog/list.html` becomes `templates/blog/list.html`, then `jinja2/blog/list.html`. They are
// separate groups, so the second folder counts only when the first finds nothing.
Groups djangoTemplate(std::string_view literal) {
    if (!contains(literal, ".") || contains(literal, " ") || literal.starts_with("/") || contains(literal, "://"))
        return {};
    return {{TemplateLookup::of(Kind::File, "", "templates/" + std::string(literal))},
            {TemplateLookup::of(Kind::File, "", "jinja2/" + std::string(literal))}};
}

// The path is passed on as written, with any leading `./`, since it is resolved from the current
// file's folder. A literal with a scheme is no file.
Groups angularFile(std::string_view literal) {
    if (literal.empty() || contains(literal, "://")) return {};
    return {{TemplateLookup::of(Kind::Relative, "", std::string(literal))}};
}

}  // namespace TemplateRuleSets
}  // namespace tolvan
