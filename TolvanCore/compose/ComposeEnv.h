#pragma once
// Variables of compose files: reading a folder's ".env" and substituting
// dollar forms into compose text. Substitution never fails: an unknown
// variable becomes empty text and the ":?" forms raise nothing. Pure; any
// thread.

#include <map>
#include <string>
#include <string_view>

namespace tolvan {

struct ComposeEnv {
    using Environment = std::map<std::string, std::string>;

    // The variables of a ".env" text; values are never substituted, a later
    // line replaces an earlier one.
    static Environment parse(std::string_view text);
    // `text` with $$, $NAME and ${...} done.
    static std::string interpolate(std::string_view text, const Environment& env);
    // The inside of one ${...}: NAME, or NAME followed by one of the
    // operators :- - :? ? :+ + and a word.
    static std::string substitute(std::string_view expression, const Environment& env);
};

}  // namespace tolvan
