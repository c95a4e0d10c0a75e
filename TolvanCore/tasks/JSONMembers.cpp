/*
 * Walks JSON text with one forward cursor and collects the members of the object found under a
 * wanted top-level key. For each member the walk calls a visitor with the cursor on the value; the
 * visitor reads the value itself or declines, and then the walk skips it. Skipping recurses
 * through the same routines, which share the position and the line count. When the text turns
 * unreadable the walk ends, and the members collected by then are still returned.
 */
#include "TolvanCore/tasks/JSONMembers.h"

#include <functional>

#include "TolvanCore/text/ValidUtf8.h"

namespace tolvan {
namespace {

constexpr int kMaxJSONDepth = 63;

// A visitor that answers Declined must leave the cursor on the value, since `readMembers` skips it
// from there. Read means the cursor already stands past the value. Failed ends the walk.
enum class Visit { Declined, Read, Failed };

class MemberCursor {
public:
    explicit MemberCursor(std::string_view text) : text_(text) {
        // A UTF-8 byte order mark is stepped over, or the first `{` would not be found.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    }

    int line() const { return line_; }
    int keyLine() const { return keyLine_; }
    bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    void skipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '\n') {
                ++pos_;
                ++line_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                // Stops on the line break, not past it, so the next turn of the loop counts that
                // line.
                pos_ = text_.find('\n', pos_);
                if (pos_ == std::string_view::npos) pos_ = text_.size();
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
                const std::size_t end = text_.find("*/", pos_ + 2);
                const std::size_t stop = end == std::string_view::npos ? text_.size() : end + 2;
                // Line breaks inside a block comment count too, or every key below it would report
                // too small a line. An unclosed comment runs to the end of the text.
                for (std::size_t i = pos_; i < stop; ++i)
                    if (text_[i] == '\n') ++line_;
                pos_ = stop;
            } else {
                return;
            }
        }
    }

    // Moves nothing when no quote is at the cursor. On a string that breaks off, the cursor stays
    // where reading stopped, so a caller that wants to go on must return to a mark.
    std::optional<std::string> readString() {
        if (!at('"')) return std::nullopt;
        ++pos_;
        std::string bytes;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return withValidUtf8(bytes);
            // A raw line break makes the string unreadable, so a forgotten closing quote cannot
            // swallow the lines below it.
            if (c == '\n') return std::nullopt;
            if (c != '\\') {
                bytes += c;
                continue;
            }
            if (pos_ >= text_.size()) return std::nullopt;
            const char e = text_[pos_++];
            switch (e) {
                case 'n': bytes += '\n'; break;
                case 't': bytes += '\t'; break;
                // These three escapes add nothing: `a\rb` reads as `ab`.
                case 'b':
                case 'f':
                case 'r': break;
                case 'u': appendUnicodeEscape(bytes); break;
                // Covers the escaped quote, backslash and slash; an unknown escape such as `\q`
                // gives its letter.
                default: bytes += e;
            }
        }
        return std::nullopt;
    }

    bool skipValue(int depth) {
        // The top-level object is read at depth 0 and each nested value adds one, so a value at
        // depth 64 fails. This is what bounds the recursion through arrays and objects.
        if (depth > kMaxJSONDepth) return false;
        skipSpace();
        if (pos_ >= text_.size()) return false;
        const char c = text_[pos_];
        if (c == '"') return readString().has_value();
        if (c == '[') return skipArray(depth);
        if (c == '{') return readMembers(depth, [&](const std::string&) { return Visit::Declined; });
        const std::size_t start = pos_;
        // Numbers, true, false and null are not checked, only run over up to a separator, so
        // `12abc` passes as one value. At least one character is needed, which makes `[,1]` fail.
        while (pos_ < text_.size() && std::string_view("\t\n\r ,/]}").find(text_[pos_]) == std::string_view::npos)
            ++pos_;
        return pos_ > start;
    }

    // The members of the object at the cursor; `visit` may read a value
    // itself. False when the object is unreadable.
    bool readMembers(int depth, const std::function<Visit(const std::string&)>& visit) {
        skipSpace();
        if (!at('{')) return false;
        ++pos_;
        skipSpace();
        if (at('}')) {
            ++pos_;
            return true;
        }
        for (;;) {
            skipSpace();
            // Nested objects overwrite this line while they are skipped, so a visitor must ask for
            // `keyLine` before it moves past the value.
            keyLine_ = line_;
            const auto key = readString();
            if (!key) return false;
            skipSpace();
            if (!at(':')) return false;
            ++pos_;
            skipSpace();
            const Visit visited = visit(*key);
            if (visited == Visit::Failed) return false;
            if (visited == Visit::Declined && !skipValue(depth + 1)) return false;
            skipSpace();
            if (at(',')) {
                ++pos_;
                skipSpace();
                // Accepts a trailing comma, as in `{"a": 1,}`.
                if (at('}')) {
                    ++pos_;
                    return true;
                }
                continue;
            }
            if (at('}')) {
                ++pos_;
                return true;
            }
            return false;
        }
    }

    // Position and line are saved together; going back with the position alone would count the
    // same line breaks twice.
    struct Mark {
        std::size_t pos;
        int line;
    };
    Mark mark() const { return {pos_, line_}; }
    void reset(Mark m) {
        pos_ = m.pos;
        line_ = m.line;
    }

private:
    // The caller has already seen the `[`, so the first step passes it unchecked.
    bool skipArray(int depth) {
        ++pos_;
        skipSpace();
        if (at(']')) {
            ++pos_;
            return true;
        }
        for (;;) {
            if (!skipValue(depth + 1)) return false;
            skipSpace();
            if (at(',')) {
                ++pos_;
                skipSpace();
                if (at(']')) {
                    ++pos_;
                    return true;
                }
                continue;
            }
            if (at(']')) {
                ++pos_;
                return true;
            }
            return false;
        }
    }

    // After "\u": four hexadecimal characters (a leading "+" is read as the
    // platform's integer parser reads it) give their code point; anything
    // else gives nothing and leaves the four characters to be read as text.
    void appendUnicodeEscape(std::string& bytes) {
        if (pos_ + 4 > text_.size()) return;
        std::string_view digits = text_.substr(pos_, 4);
        if (digits.front() == '+') digits.remove_prefix(1);
        if (digits.empty()) return;
        std::uint32_t code = 0;
        for (const char d : digits) {
            int v = -1;
            if (d >= '0' && d <= '9') v = d - '0';
            if (d >= 'a' && d <= 'f') v = d - 'a' + 10;
            if (d >= 'A' && d <= 'F') v = d - 'A' + 10;
            if (v < 0) return;
            code = code * 16 + static_cast<std::uint32_t>(v);
        }
        pos_ += 4;
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            bytes += '?';
        } else if (code < 0x80) {
            bytes += static_cast<char>(code);
        } else if (code < 0x800) {
            bytes += static_cast<char>(0xC0 | (code >> 6));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | (code >> 12));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int keyLine_ = 1;
};

}  // namespace

// The outcome of the outer walk is ignored on purpose: broken text after the wanted object, or
// inside it, does not discard what `taken` holds.
std::optional<std::vector<JSONMembers::Member>> JSONMembers::members(std::string_view key, std::string_view text) {
    MemberCursor cursor(text);
    std::optional<std::vector<Member>> taken;
    cursor.readMembers(0, [&](const std::string& name) {
        // A wanted key whose value is not an object is passed over, and a later one with the same
        // key can still match. Once one was taken, further duplicates are skipped.
        if (name != key || taken || !cursor.at('{')) return Visit::Declined;
        // Set before reading, so an empty object gives an empty list and not none.
        taken.emplace();
        const bool whole = cursor.readMembers(1, [&](const std::string& member) {
            Member m{member, cursor.keyLine(), std::nullopt};
            const auto before = cursor.mark();
            if (cursor.at('"')) {
                if (auto value = cursor.readString()) {
                    m.value = std::move(value);
                    taken->push_back(std::move(m));
                    return Visit::Read;
                }
                // Goes back to the opening quote so `skipValue` judges the value from its start.
                // It fails on the same broken string, which ends the walk without adding this
                // member.
                cursor.reset(before);
            }
            if (!cursor.skipValue(2)) return Visit::Failed;
            taken->push_back(std::move(m));
            return Visit::Read;
        });
        return whole ? Visit::Read : Visit::Failed;
    });
    return taken;
}

}  // namespace tolvan
