#include "TolvanCore/files/RegexLiterals.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

namespace tolvan {
namespace {

// Groups nested deeper than this, or alternatives that would leave more
// strings than this, are not followed: the pattern is then read as holding
// nothing known, and the reading stays cheap whatever the pattern.
constexpr int kMaxDepth = 48;
constexpr std::size_t kMaxStrings = 16;

// What is known of the matches of a stretch of the pattern.
struct Known {
    // Each match holds one of these; empty when nothing is known.
    std::vector<std::string> anyOf;
    // A match may hold a line terminator.
    bool crosses = false;
};

// The weakest string of a choice: the one a file most easily holds by
// chance, so the choice is as good as that string.
std::size_t strength(const std::vector<std::string>& anyOf) {
    if (anyOf.empty()) return 0;
    std::size_t weakest = anyOf.front().size();
    for (const auto& s : anyOf) weakest = std::min(weakest, s.size());
    return weakest;
}

// A failure to follow the syntax; the whole reading then knows nothing.
struct Unreadable {};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

class Reader {
public:
    Reader(std::string_view pattern, bool caseless) : text_(pattern), caseless_(caseless) {}

    Known readAll() {
        Known known = alternatives(0);
        if (at_ != text_.size()) throw Unreadable{};  // a stray ')'
        return known;
    }

    // The pattern's first atom when it is a class of single characters
    // repeated without bound, and no alternative at the top leads elsewhere.
    const std::string& leadingClass() const { return leadingClass_; }
    bool leadingRequired() const { return leadingRequired_; }

private:
    struct Quantity {
        bool present = false;
        std::size_t min = 1;
        bool unbounded = false;
    };

    // One atom's contribution to its sequence.
    struct Atom {
        enum class Kind { Char, Group, Other } kind = Kind::Other;
        char c = 0;
        Known group;
        bool crosses = false;
        // It matches one character of a set at a time, never a string
        // (`\w`, `.`, `[a-z_]`).
        bool oneCharacter = false;
    };

    bool done() const { return at_ >= text_.size(); }
    char peek() const { return text_[at_]; }

    Known alternatives(int depth) {
        if (depth > kMaxDepth) throw Unreadable{};
        std::vector<Known> branches;
        branches.push_back(sequence(depth));
        while (!done() && peek() == '|') {
            ++at_;
            branches.push_back(sequence(depth));
        }
        if (depth == 0 && branches.size() > 1) leadingClass_.clear();
        if (branches.size() == 1) return std::move(branches.front());
        Known known;
        bool allKnown = true;
        for (auto& branch : branches) {
            known.crosses = known.crosses || branch.crosses;
            if (branch.anyOf.empty()) allKnown = false;
            else known.anyOf.insert(known.anyOf.end(), branch.anyOf.begin(), branch.anyOf.end());
        }
        if (!allKnown || known.anyOf.size() > kMaxStrings) known.anyOf.clear();
        std::sort(known.anyOf.begin(), known.anyOf.end());
        known.anyOf.erase(std::unique(known.anyOf.begin(), known.anyOf.end()), known.anyOf.end());
        return known;
    }

    Known sequence(int depth) {
        Known known;
        std::string run;
        const auto consider = [&](std::vector<std::string> anyOf) {
            if (strength(anyOf) > strength(known.anyOf)) known.anyOf = std::move(anyOf);
        };
        const auto endRun = [&] {
            if (!run.empty()) consider({run});
            run.clear();
        };
        while (!done() && peek() != '|' && peek() != ')') {
            // A quoted stretch is a run of plain characters; a count after
            // it applies to its last character alone.
            if (text_.substr(at_, 2) == "\\Q") {
                at_ += 2;
                const std::size_t end = text_.find("\\E", at_);
                const std::string_view quoted = text_.substr(at_, end == std::string_view::npos ? end : end - at_);
                at_ = end == std::string_view::npos ? text_.size() : end + 2;
                if (quoted.empty()) continue;
                for (std::size_t i = 0; i + 1 < quoted.size(); ++i) {
                    const Atom atom = plain(quoted[i]);
                    known.crosses = known.crosses || atom.crosses;
                    if (atom.kind == Atom::Kind::Char) run += atom.c;
                    else endRun();
                }
                place(plain(quoted.back()), quantity(), run, known, consider, endRun);
                continue;
            }
            const std::size_t atomStart = at_;
            Atom atom = this->atom(depth);
            const std::size_t atomEnd = at_;
            const Quantity count = quantity();
            if (atomStart == 0 && atom.oneCharacter && count.unbounded) {
                leadingClass_.assign(text_.substr(0, atomEnd));
                leadingRequired_ = count.min >= 1;
            }
            place(std::move(atom), count, run, known, consider, endRun);
        }
        endRun();
        return known;
    }

    template <class Consider, class EndRun>
    void place(Atom atom, Quantity count, std::string& run, Known& known, Consider& consider, EndRun& endRun) {
        known.crosses = known.crosses || atom.crosses;
        const bool required = !count.present || count.min >= 1;
        switch (atom.kind) {
            case Atom::Kind::Char:
                if (required) run += atom.c;
                // A repeated character may stand more than once, so what
                // follows is no longer next to the run.
                if (count.present) endRun();
                break;
            case Atom::Kind::Group:
                endRun();
                if (required) consider(std::move(atom.group.anyOf));
                break;
            case Atom::Kind::Other: endRun(); break;
        }
    }

    // A count after an atom: *, +, ?, {n}, {n,}, {n,m}, then a lazy or
    // possessive mark.
    Quantity quantity() {
        if (done()) return {};
        Quantity q;
        const char c = peek();
        if (c == '*') q = {true, 0, true};
        else if (c == '?') q = {true, 0};
        else if (c == '+') q = {true, 1, true};
        else if (c == '{') {
            std::size_t i = at_ + 1;
            std::size_t min = 0;
            std::size_t digits = 0;
            for (; i < text_.size() && isDigit(text_[i]); ++i, ++digits)
                min = std::min<std::size_t>(min * 10 + static_cast<std::size_t>(text_[i] - '0'), 1'000'000);
            if (digits == 0) throw Unreadable{};
            bool unbounded = false;
            if (i < text_.size() && text_[i] == ',') {
                ++i;
                unbounded = i < text_.size() && text_[i] == '}';
                while (i < text_.size() && isDigit(text_[i])) ++i;
            }
            if (i >= text_.size() || text_[i] != '}') throw Unreadable{};
            at_ = i;
            q = {true, min, unbounded};
        } else return {};
        ++at_;
        if (!done() && (peek() == '?' || peek() == '+')) ++at_;
        if (!done() && (peek() == '*' || peek() == '+' || peek() == '?' || peek() == '{')) throw Unreadable{};
        return q;
    }

    Atom plain(char c) {
        Atom atom;
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            // Outside ASCII: not a string to look for, and perhaps one of
            // Unicode's line separators.
            atom.crosses = true;
            return atom;
        }
        if (c == '\n' || c == '\r' || c == '\v' || c == '\f') atom.crosses = true;
        if (u < 0x20 && c != '\t') return atom;
        atom.kind = Atom::Kind::Char;
        atom.c = caseless_ && c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        return atom;
    }

    Atom atom(int depth) {
        const char c = peek();
        switch (c) {
            case '\\': return escape();
            case '[': {
                Atom atom;
                const std::size_t start = at_;
                atom.crosses = charClass();
                atom.oneCharacter = plainAsciiSet(text_.substr(start, at_ - start));
                return atom;
            }
            case '(': return group(depth);
            case '.': {
                ++at_;
                Atom atom;
                atom.oneCharacter = true;
                return atom;
            }
            case '^':
            case '$': ++at_; return {};
            case '*':
            case '+':
            case '?':
            case '{':
            case '}':
            case ']': throw Unreadable{};
            default: ++at_; return plain(c);
        }
    }

    Atom escape() {
        ++at_;
        if (done()) throw Unreadable{};
        const char c = peek();
        ++at_;
        if (!isAlnum(c)) return plain(c);
        Atom atom;
        switch (c) {
            case 't': return plain('\t');
            case 'n': return plain('\n');
            // Classes and assertions that never take in a line terminator.
            case 'w':
            case 'd':
            case 'S':
            case 'h': atom.oneCharacter = true; return atom;
            case 'b':
            case 'B':
            case 'A':
            case 'z':
            case 'Z': return atom;
            // Where the last match ended, which a search of single lines
            // cannot know: not followed.
            case 'G': throw Unreadable{};
            // Classes that may: white space, their complements, any
            // grapheme, a line break.
            case 'W':
            case 'D':
            case 's':
            case 'H':
                atom.crosses = true;
                atom.oneCharacter = true;
                return atom;
            case 'v':
            case 'V':
            case 'R':
            case 'X':
            case 'r':
            case 'f':
            case 'a':
            case 'e': atom.crosses = true; return atom;
            case 'p':
            case 'P':
                // \pL or \p{Name}
                if (!done() && peek() == '{') skipPast('}');
                else if (!done()) ++at_;
                else throw Unreadable{};
                atom.crosses = true;
                return atom;
            default:
                // Code points written out (\x, \u, \U, \N{}, octal) and back
                // references: not followed.
                throw Unreadable{};
        }
    }

    void skipPast(char close) {
        const std::size_t end = text_.find(close, at_);
        if (end == std::string_view::npos) throw Unreadable{};
        at_ = end + 1;
    }

    // Skips a set, [...] with sets nested in it; whether it may take in a
    // line terminator. Only plain ASCII characters, ranges of printable
    // characters and the classes that never take one in leave it unable to.
    bool charClass() {
        ++at_;  // '['
        bool crosses = false;
        if (!done() && peek() == '^') {
            crosses = true;
            ++at_;
        }
        if (!done() && peek() == ']') throw Unreadable{};
        int depth = 1;
        while (depth > 0) {
            if (done()) throw Unreadable{};
            const char c = peek();
            const auto u = static_cast<unsigned char>(c);
            ++at_;
            if (c == '\\') {
                if (done()) throw Unreadable{};
                const char e = peek();
                ++at_;
                if (e == 'w' || e == 'd' || e == 'S' || e == 'h') continue;
                // A quoted stretch may hold the bracket that seems to end
                // the set: not followed.
                if (e == 'Q') throw Unreadable{};
                if (!isAlnum(e)) continue;
                if (e == 'p' || e == 'P') {
                    if (!done() && peek() == '{') skipPast('}');
                    else if (!done()) ++at_;
                    crosses = true;
                    continue;
                }
                if (e == 'x' || e == 'u' || e == 'U' || e == 'N') {
                    // Written code points: only their end matters here.
                    if (e == 'N' || (!done() && peek() == '{')) skipPast('}');
                    crosses = true;
                    continue;
                }
                crosses = true;
                continue;
            }
            if (c == '[') {
                if (!done() && peek() == ']') throw Unreadable{};
                crosses = true;  // a nested set, property or POSIX name
                ++depth;
                if (!done() && peek() == '^') ++at_;
                continue;
            }
            if (c == ']') {
                --depth;
                continue;
            }
            if (u >= 0x80 || u < 0x20) crosses = true;
        }
        return crosses;
    }

    // A set of ASCII characters and ranges, the classes \w, \d, \s, \h and
    // their complements, and escaped punctuation, nothing nested: it
    // matches single characters only, also where a caseless match widens
    // it (a set outside ASCII may take in strings, "ss" for "\u00DF").
    static bool plainAsciiSet(std::string_view set) {
        for (std::size_t i = 1; i + 1 < set.size(); ++i) {
            const char c = set[i];
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x80 || u < 0x20 || c == '[' || c == '{') return false;
            if (c != '\\') continue;
            const char e = set[++i];
            if (isAlnum(e) && std::string_view("wdshWDSH").find(e) == std::string_view::npos) return false;
        }
        return true;
    }

    Atom group(int depth) {
        ++at_;  // '('
        Atom atom;
        bool lookAround = false;
        if (!done() && peek() == '?') {
            ++at_;
            if (done()) throw Unreadable{};
            const char c = peek();
            if (c == ':' || c == '>') ++at_;
            else if (c == '=' || c == '!') {
                ++at_;
                lookAround = true;
            } else if (c == '<') {
                ++at_;
                if (!done() && (peek() == '=' || peek() == '!')) {
                    ++at_;
                    lookAround = true;
                } else {
                    // A named group: (?<name>...)
                    while (!done() && isAlnum(peek())) ++at_;
                    if (done() || peek() != '>') throw Unreadable{};
                    ++at_;
                }
            } else if (c == '#') {
                skipPast(')');
                return atom;
            } else {
                throw Unreadable{};  // inline flags change how the rest reads
            }
        }
        Known inner = alternatives(depth + 1);
        if (done() || peek() != ')') throw Unreadable{};
        ++at_;
        // What a look around sees is no part of the match.
        if (lookAround) return atom;
        atom.kind = Atom::Kind::Group;
        atom.crosses = inner.crosses;
        atom.group = std::move(inner);
        return atom;
    }

    std::string_view text_;
    bool caseless_;
    std::size_t at_ = 0;
    std::string leadingClass_;
    bool leadingRequired_ = false;
};

}  // namespace

RegexLiterals regexLiterals(std::string_view pattern, bool caseless) {
    try {
        Reader reader(pattern, caseless);
        Known known = reader.readAll();
        return {.anyOf = std::move(known.anyOf),
                .withinLine = !known.crosses,
                .leadingClass = reader.leadingClass(),
                .leadingRequired = reader.leadingRequired()};
    } catch (const Unreadable&) {
        return {};
    }
}

}  // namespace tolvan
