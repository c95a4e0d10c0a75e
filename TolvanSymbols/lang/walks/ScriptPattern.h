#pragma once
// A regular expression (ICU syntax) compiled once and matched against UTF-8
// text. Immutable after construction, so one instance serves every thread;
// each match runs with a matcher of its own.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace tolvan {

class ScriptPattern {
public:
    // A pattern ICU refuses matches nothing.
    explicit ScriptPattern(std::string_view pattern);
    ~ScriptPattern();

    // Whether the expression matches anywhere in `text`.
    bool found(std::string_view text) const;
    // The groups of the first match ("" for a group that took no part), or
    // nothing when there is no match; index 0 is the whole match.
    std::vector<std::string> firstMatch(std::string_view text) const;

    // One match: its groups (index 0 the whole match; none for a group that
    // took no part) and where the whole match begins, in bytes of the text.
    struct Match {
        std::vector<std::optional<std::string>> groups;
        std::size_t start = 0;
    };
    // Every match in `text`, in order, each search resuming after the last.
    std::vector<Match> allMatches(std::string_view text) const;

    // `literal` as a pattern that matches exactly its text.
    static std::string quoted(std::string_view literal);

private:
    std::shared_ptr<const icu::RegexPattern> pattern_;
};

}  // namespace tolvan
