#include "TolvanCore/text/Redaction.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace tolvan::Redaction {
namespace {

struct RuleText {
    const char* pattern;
    const char* replacement;
};

// The key names whose values are hidden: pass/password/passwd (also with
// "pg"), secret, token, api key, access key, private key, client secret. No
// word boundary in front, so db_password and csrftoken count too.
#define TOLVAN_SECRET_KEY \
    R"((?i)((?:pg)?pass(?:word|wd)?|secret|token|api[_\-]?key|access[_\-]?key|private[_\-]?key|client[_\-]?secret))"

// Applied in this order; later rules see what earlier ones wrote, which is why
// a bare value may not begin with a quote or "[" (the marker).
constexpr std::array<RuleText, 9> kRules = {{
    // The password in a URL's user information. Matches start only where a
    // run of scheme characters starts, and the run is taken without giving
    // back (nothing of it could be "://"), so a long run of letters costs one
    // pass instead of one pass per letter. A password pasted raw may hold "@"
    // and "/", so it runs to the last "@" before white space, a quote or the
    // next "://": cutting it at its first "@" would show the rest. An "@"
    // in a path is no end of user information: where a host, a port and a
    // path (or query) stand before it, the URL has no password to hide, and
    // a password's run stops at an "@" that such a host and port follow.
    {R"((?<![a-zA-Z0-9+.\-])([0-9+.\-]*+[a-zA-Z][a-zA-Z0-9+.\-]*+://(?![^:/@\s]+:[0-9]+[/?#])[^:/@\s]*:))"
     R"(((?:[^\s"'<>:@]|@(?![^:/@\s]+:[0-9]+[/?#])|:(?!//))+)(@))",
     "$1[redacted]$3"},
    // A secret-named key with a value in double quotes, single quotes, or bare.
    {TOLVAN_SECRET_KEY R"((["']?\s*[:=]\s*")[^"]*("))", "$1$2[redacted]$3"},
    {TOLVAN_SECRET_KEY R"((["']?\s*[:=]\s*')[^']*('))", "$1$2[redacted]$3"},
    {TOLVAN_SECRET_KEY R"((["']?\s*[:=]\s*)[^\s,;\&"'\[]+)", "$1$2[redacted]"},
    // SQL's PASSWORD 'x'.
    {R"((?i)(\bpassword\s+)('[^']*'))", "$1'[redacted]'"},
    // HTTP authorization credentials.
    {R"((?i)(\b(?:bearer|basic)\s+)([A-Za-z0-9\-._~+/]{8,}=*))", "$1[redacted]"},
    // Vendor tokens: AWS access key ids, GitHub, Slack, Stripe live/test keys,
    // and the "sk-" keys of AI services.
    {R"(\b(?:AKIA[0-9A-Z]{16}|gh[pousr]_[A-Za-z0-9]{20,}|xox[baprs]-[A-Za-z0-9\-]{10,})"
     R"(|[sr]k_(?:live|test)_[A-Za-z0-9]{10,}|sk-[A-Za-z0-9_\-]{20,})\b)",
     "[redacted]"},
    // A compact JSON Web Token: the header starts with base64url of {" .
    {R"(\beyJ[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{8,}\b)", "[redacted]"},
    // A PEM private key block of any kind; without an END line it runs to the
    // end of the text ($ stops before a final line break, which stays).
    {R"(-----BEGIN [A-Z ]*PRIVATE KEY-----[\s\S]*?(?:-----END [A-Z ]*PRIVATE KEY-----|$))", "[redacted]"},
}};

#undef TOLVAN_SECRET_KEY

struct Rule {
    std::unique_ptr<icu::RegexPattern> pattern;
    icu::UnicodeString replacement;
};

std::vector<Rule> buildRules() {
    std::vector<Rule> rules;
    rules.reserve(kRules.size());
    for (const RuleText& text : kRules) {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        std::unique_ptr<icu::RegexPattern> pattern(
            icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(text.pattern), 0, parseError, status));
        // The patterns are fixed texts: a failure is a defect of this file.
        if (U_FAILURE(status) || !pattern)
            throw std::logic_error(std::string("redaction rule does not compile: ") + u_errorName(status));
        rules.push_back(Rule{std::move(pattern), icu::UnicodeString::fromUTF8(text.replacement)});
    }
    return rules;
}

// Compiled on first use; a function-local static is initialised exactly once
// even when several threads ask first. A RegexPattern is safe to share; each
// call makes its own matchers.
const std::vector<Rule>& rules() {
    static const std::vector<Rule> compiled = buildRules();
    return compiled;
}

}  // namespace

std::string redact(std::string_view text) {
    if (text.empty()) return {};
    icu::UnicodeString current = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    bool changed = false;
    for (const Rule& rule : rules()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(rule.pattern->matcher(current, status));
        if (U_FAILURE(status)) continue;
        if (!matcher->find(0, status) || U_FAILURE(status)) continue;
        icu::UnicodeString replaced = matcher->replaceAll(rule.replacement, status);
        if (U_FAILURE(status)) continue;
        matcher.reset();  // it refers to `current`
        current = std::move(replaced);
        changed = true;
    }
    // Returning the input itself when nothing matched keeps bytes that are not
    // valid UTF-8 exactly as they came.
    if (!changed) return std::string(text);
    std::string out;
    current.toUTF8String(out);
    return out;
}

bool isSecretName(std::string_view name) {
    // Snake form: "_" before an upper-case letter that follows a lower-case
    // one, everything lower-cased; then words split at every character that is
    // neither a letter nor a number, joined by "_".
    std::vector<std::string> words;
    std::string word;
    bool previousLower = false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const std::int32_t length = static_cast<std::int32_t>(name.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) c = 0xFFFD;
        const bool upper = u_isupper(c);
        const bool letterOrNumber = (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
        if (upper && previousLower && !word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
        previousLower = u_islower(c);
        if (!letterOrNumber) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
            continue;
        }
        const UChar32 lower = u_tolower(c);
        char buffer[U8_MAX_LENGTH];
        std::int32_t n = 0;
        U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(buffer), n, lower);
        word.append(buffer, static_cast<std::size_t>(n));
    }
    if (!word.empty()) words.push_back(std::move(word));

    std::string normalised;
    for (const std::string& w : words) {
        if (!normalised.empty()) normalised += '_';
        normalised += w;
    }
    const auto contains = [&normalised](std::string_view needle) {
        return normalised.find(needle) != std::string::npos;
    };
    for (std::string_view needle : {"password", "passwd", "secret", "token", "credential", "apikey"})
        if (contains(needle)) return true;
    for (const std::string& w : words)
        if (w == "pwd" || w == "otp" || w == "totp" || w == "salt") return true;
    for (std::string_view needle :
         {"api_key", "private_key", "access_key", "auth_key", "session_key", "signing_key", "encryption_key"})
        if (contains(needle)) return true;
    return false;
}

}  // namespace tolvan::Redaction
