/*
 * Puts the error text before the output and keeps the end of the two, so long output pushes the
 * errors out.
 */
#include "TolvanDaemon/git/GitActionOutput.h"

#include <string_view>
#include <vector>

#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {

std::string quotedTail(const GitRunner::Output& output) {
    constexpr std::size_t kQuotedLines = 6;
    const std::string text = output.text();  // kept alive: the trimmed view points into it
    std::string joined = output.errors;
    const std::string_view out = trimWhitespaceAndLineEnds(text);
    if (!joined.empty() && !out.empty()) joined += '\n';
    joined += out;
    // The pieces are views into `joined`, which must stay unchanged until the result is built.
    const std::vector<std::string_view> lines = gitText::pieces(joined, '\n');
    // Nine lines start at index 3; fewer than six would wrap the unsigned subtraction.
    const std::size_t from = lines.size() > kQuotedLines ? lines.size() - kQuotedLines : 0;
    std::string result;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (!result.empty()) result += '\n';
        result += lines[i];
    }
    return result;
}

}  // namespace tolvan
