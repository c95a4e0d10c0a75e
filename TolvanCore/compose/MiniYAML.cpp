/*
 * Reads a subset of YAML into a tree of YAMLValue. lines() first cuts the text into numbered lines
 * with their indent, a text without comment, and the raw form. LineReader then walks them with a
 * single cursor, recursing by indent, and hands text that starts with [ or { to FlowReader. Both
 * readers share the anchors, the alias budget and the depth count, so the limits hold across
 * nested styles. Errors are thrown as MiniYAML::Failure with a line number.
 */
#include "TolvanCore/compose/MiniYAML.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "TolvanCore/text/TextLines.h"

namespace tolvan {
namespace {

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

std::string_view trimSpaceTab(std::string_view s) {
    while (!s.empty() && isSpaceOrTab(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpaceOrTab(s.back())) s.remove_suffix(1);
    return s;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A "#" after a blank starts a comment unless it sits in a quoted stretch.
// A quote opens a stretch only where a value can begin, so an apostrophe
// inside a word opens nothing.
std::string_view withoutComment(std::string_view s) {
    // Starting with a blank makes a "#" in the first column count as a comment. Later ones need a
    // blank before them: `a: b#c` stays whole, `a: b #c` is cut after b.
    char previous = ' ';
    char quote = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quote == '"') {
            if (c == '\\') {
                // The escaped character is skipped, so `\"` does not end the stretch.
                ++i;
                previous = i < s.size() ? s[i] : c;
                continue;
            }
            if (c == '"') quote = 0;
        } else if (quote == '\'') {
            if (c == '\'') {
                if (i + 1 < s.size() && s[i + 1] == '\'') {
                    ++i;
                } else {
                    quote = 0;
                }
            }
        } else if (c == '#' && isSpaceOrTab(previous)) {
            return s.substr(0, i);
        } else if ((c == '"' || c == '\'') && std::string_view(" \t:[{,-").find(previous) != std::string_view::npos) {
            quote = c;
        }
        previous = c;
    }
    return s;
}

// The space is required, so `-5` and `---` are not list items.
bool isDashItem(std::string_view text) { return text == "-" || startsWith(text, "- "); }

// The index of the quote that closes the one at `start`, or none.
std::optional<std::size_t> closingQuote(std::string_view s, std::size_t start) {
    const char quote = s[start];
    for (std::size_t i = start + 1; i < s.size(); ++i) {
        if (quote == '"') {
            if (s[i] == '\\') {
                ++i;
            } else if (s[i] == '"') {
                return i;
            }
        } else if (s[i] == '\'') {
            if (i + 1 < s.size() && s[i + 1] == '\'') {
                ++i;
            } else {
                return i;
            }
        }
    }
    return std::nullopt;
}

// Expects the text between the quotes. An escape without a case of its own gives the character
// after the backslash, which is how `\"` and `\\` come out right.
std::string decodeDoubleQuoted(std::string_view inner) {
    std::string out;
    out.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] != '\\') {
            out += inner[i];
            continue;
        }
        if (++i >= inner.size()) break;  // a lone backslash at the end is dropped
        switch (inner[i]) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '0': out += '\0'; break;
            default: out += inner[i];
        }
    }
    return out;
}

std::string decodeSingleQuoted(std::string_view inner) {
    std::string out;
    out.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i) {
        out += inner[i];
        // A doubled quote stands for one, so the second is skipped after the first is copied:
        // `it''s` gives `it's`.
        if (inner[i] == '\'' && i + 1 < inner.size() && inner[i + 1] == '\'') ++i;
    }
    return out;
}

// Plain numbers and booleans stay text: `8080` becomes the string "8080". Null words count only
// when unquoted, so `"null"` is a string. A quote that never closes is kept as part of the plain
// text.
YAMLValue scalar(std::string_view raw) {
    const std::string_view t = trimSpaceTab(raw);
    if (t.empty() || t == "~" || t == "null" || t == "Null" || t == "NULL") return YAMLValue::null();
    if (t.front() == '"' || t.front() == '\'') {
        if (const auto close = closingQuote(t, 0)) {
            const std::string_view inner = t.substr(1, *close - 1);
            return YAMLValue::string(t.front() == '"' ? decodeDoubleQuoted(inner) : decodeSingleQuoted(inner));
        }
    }
    return YAMLValue::string(std::string(t));
}

// Both parts are views into the text given to keyLine(), so they must not outlive it.
struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.front() == '"' || text.front() == '\'') {
        const auto close = closingQuote(text, 0);
        if (!close || *close + 1 >= text.size() || text[*close + 1] != ':') return std::nullopt;
        const std::size_t after = *close + 2;
        if (after < text.size() && !isSpaceOrTab(text[after])) return std::nullopt;
        // The key keeps its quotes, because blockMapping() passes it through scalar(), which
        // decodes them.
        return KeyLine{text.substr(0, *close + 1), trimSpaceTab(text.substr(std::min(after, text.size())))};
    }
    if (text.front() == '[' || text.front() == '{') return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ':') continue;
        if (i + 1 < text.size() && !isSpaceOrTab(text[i + 1])) continue;
        const std::string_view key = trimSpaceTab(text.substr(0, i));
        if (key.empty()) return std::nullopt;
        return KeyLine{key, trimSpaceTab(text.substr(i + 1))};
    }
    return std::nullopt;
}

// Drops the first `count` characters (code points, so a short line never
// loses half a character).
std::string dropCharacters(std::string_view s, int count) {
    std::size_t i = 0;
    for (int dropped = 0; dropped < count && i < s.size(); ++dropped) {
        // UTF-8 continuation bytes have 10 as their top bits, so they are skipped together with
        // the byte that leads them and count as one character.
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return std::string(s.substr(i));
}

// Map entries in order, where a repeated key leaves its old place and goes
// to the end with its new value. Constant time per entry, so a file with
// many keys at one level costs no more than its length.
class EntryList {
public:
    // Putting a=1, b=2, a=3 leaves three slots with the first marked dead, so appendTo() yields
    // b=2, a=3. Marking instead of erasing keeps the positions in `index_` valid.
    void put(YAMLEntry entry) {
        if (const auto it = index_.find(entry.key); it != index_.end()) alive_[it->second] = false;
        // The key has to be read before the next line moves the entry away; the current size is
        // the slot it will take.
        index_[entry.key] = entries_.size();
        entries_.push_back(std::move(entry));
        alive_.push_back(true);
    }
    bool has(const std::string& key) const { return index_.count(key) != 0; }
    // Moves the entries out, so the list is spent afterwards.
    void appendTo(std::vector<YAMLEntry>& out) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (alive_[i]) out.push_back(std::move(entries_[i]));
    }

private:
    std::vector<YAMLEntry> entries_;
    std::vector<bool> alive_;
    std::unordered_map<std::string, std::size_t> index_;
};

// `nodes` is counted once when the anchor is stored, on a value whose own aliases are already
// replaced by their copies, so each later use is charged without another count.
struct Anchor {
    YAMLValue value;
    std::size_t nodes = 0;
};
using Anchors = std::map<std::string, Anchor, std::less<>>;

// Counts what aliases copy; shared by the line and flow readers of one parse.
struct AliasBudget {
    std::size_t used = 0;
    // The total is never lowered during a parse, so many small aliases reach the limit just as one
    // large one does. Callers spend before they copy the value, so an alias over the limit is
    // refused before it is expanded.
    void spend(const Anchor& anchor, int line) {
        used += anchor.nodes;
        if (used > MiniYAML::kMaxAliasNodes)
            throw MiniYAML::Failure(line,
                                    "aliases expand to over " + std::to_string(MiniYAML::kMaxAliasNodes) + " nodes");
    }
};

// Reads one value from a single string, moving `pos_` forward. It keeps a view of the text and
// references to the caller's anchors and budget, so it must not outlive them.
class FlowReader {
public:
    FlowReader(std::string_view text, const Anchors& anchors, AliasBudget& budget, int line, int depth)
        : text_(text), anchors_(anchors), budget_(budget), line_(line), depth_(depth) {}

    YAMLValue value() {
        skipBlanks();
        if (atEnd()) return YAMLValue::null();
        if (text_[pos_] == '[') return list();
        if (text_[pos_] == '{') return map();
        return flowScalar(false);
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    void skipBlanks() {
        while (!atEnd() && isSpaceOrTab(text_[pos_])) ++pos_;
    }
    // `depth_` starts at the depth of the surrounding block, so block and flow nesting count
    // towards the same limit. list() and map() lower it again at their closing bracket.
    void enter() {
        if (depth_ >= MiniYAML::kMaxDepth)
            throw MiniYAML::Failure(line_, "nested over " + std::to_string(MiniYAML::kMaxDepth) + " levels deep");
        ++depth_;
    }

    YAMLValue list() {
        enter();
        ++pos_;
        std::vector<YAMLValue> items;
        for (;;) {
            skipBlanks();
            // A "}" cannot start an item; stopping here keeps the reader from
            // looping on it.
            if (atEnd() || text_[pos_] == '}') throw MiniYAML::Failure(line_, "an unclosed [");
            if (text_[pos_] == ']') {
                ++pos_;
                --depth_;
                return YAMLValue::list(std::move(items));
            }
            items.push_back(value());
            skipBlanks();
            // The comma is taken after the item, so a trailing one adds nothing: `[a, b,]` has two
            // items. With `[a,,b]` the second comma is met where an item should start, which gives
            // a null between the two.
            if (!atEnd() && text_[pos_] == ',') ++pos_;
        }
    }

    YAMLValue map() {
        enter();
        ++pos_;
        EntryList entries;
        for (;;) {
            skipBlanks();
            if (atEnd() || text_[pos_] == ']') throw MiniYAML::Failure(line_, "an unclosed {");
            if (text_[pos_] == '}') {
                ++pos_;
                --depth_;
                std::vector<YAMLEntry> out;
                entries.appendTo(out);
                return YAMLValue::map(std::move(out));
            }
            const YAMLValue keyValue = flowScalar(true);
            // A key that is not a string, such as `~`, is stored under the empty key.
            std::string key = keyValue.stringValue() ? *keyValue.stringValue() : std::string();
            skipBlanks();
            // A key without a colon keeps this default value, as both keys do in `{a, b}`.
            YAMLValue entryValue;
            if (!atEnd() && text_[pos_] == ':') {
                ++pos_;
                entryValue = value();
            }
            entries.put({std::move(key), std::move(entryValue)});
            skipBlanks();
            if (!atEnd() && text_[pos_] == ',') ++pos_;
        }
    }

    YAMLValue flowScalar(bool keyMode) {
        skipBlanks();
        if (atEnd()) return YAMLValue::null();
        const char first = text_[pos_];
        if (first == '"' || first == '\'') {
            const auto close = closingQuote(text_, pos_);
            if (!close) throw MiniYAML::Failure(line_, "an unclosed quote");
            const std::string_view inner = text_.substr(pos_ + 1, *close - pos_ - 1);
            pos_ = *close + 1;
            return YAMLValue::string(first == '"' ? decodeDoubleQuoted(inner) : decodeSingleQuoted(inner));
        }
        const std::size_t start = pos_;
        while (!atEnd()) {
            const char c = text_[pos_];
            if (c == ',' || c == ']' || c == '}') break;
            if (keyMode && c == ':') {
                const bool last = pos_ + 1 >= text_.size();
                const char next = last ? 0 : text_[pos_ + 1];
                // A colon with other text right behind it belongs to the key, so `{a:1}` has the
                // single key `a:1`. Quoted keys end at their quote, so `{"a":1}` does split.
                if (last || next == ' ' || next == ',' || next == '}') break;
            }
            ++pos_;
        }
        const std::string_view plain = trimSpaceTab(text_.substr(start, pos_ - start));
        if (!plain.empty() && plain.front() == '*') {
            // An unknown name is no error here, unlike in alias(): the text falls through to
            // scalar(), so `[*.log]` reads as the string `*.log` when no anchor has that name.
            if (const auto it = anchors_.find(plain.substr(1)); it != anchors_.end()) {
                budget_.spend(it->second, line_);
                return it->second.value;
            }
        }
        return scalar(plain);
    }

    std::string_view text_;
    const Anchors& anchors_;
    AliasBudget& budget_;
    int line_;
    int depth_;
    std::size_t pos_ = 0;
};

// Walks the lines with `at_` as the one cursor. Methods that take a line's text rather than its
// position expect the cursor to be past that line already, since they may read on from there.
class LineReader {
public:
    explicit LineReader(std::vector<MiniYAML::Line> lines) : lines_(std::move(lines)) {}

    YAMLValue document() {
        skipBlank();
        if (at_ < lines_.size()) {
            MiniYAML::Line& line = lines_[at_];
            if (line.text == "---" || startsWith(line.text, "--- ")) {
                // A copy is needed because the trimmed view points into the text that is replaced
                // below.
                const std::string rest(trimSpaceTab(std::string_view(line.text).substr(3)));
                if (!rest.empty()) {
                    line.text = rest;
                } else {
                    ++at_;
                    skipBlank();
                }
            }
        }
        if (at_ >= lines_.size()) return YAMLValue::null();
        // The first line's own indent sets the top level, so a document that is indented as a
        // whole still reads.
        return blockValue(lines_[at_].indent);
    }

private:
    void skipBlank() {
        while (at_ < lines_.size() && lines_[at_].text.empty()) ++at_;
    }
    // Call after skipBlank.
    bool atDocumentEnd() const {
        if (at_ >= lines_.size()) return true;
        const MiniYAML::Line& line = lines_[at_];
        // Only a marker in the first column counts, so an indented `---` inside a block scalar
        // stays content.
        return line.indent == 0 && (line.text == "---" || line.text == "...");
    }
    // Moves the cursor past blank lines even when the answer is false. Callers rely on that: after
    // a true result `lines_[at_]` is the line to read.
    bool nextIsDeeperThan(int indent) {
        skipBlank();
        return !atDocumentEnd() && lines_[at_].indent > indent;
    }

    // Expects `indent` to be that of the line at the cursor. The first line decides between
    // sequence, mapping and single value; the dash is tested first, because `- a: b` would pass as
    // a key line too.
    YAMLValue blockValue(int indent) {
        skipBlank();
        if (atDocumentEnd()) return YAMLValue::null();
        const MiniYAML::Line& line = lines_[at_];
        if (depth_ >= MiniYAML::kMaxDepth)
            throw MiniYAML::Failure(line.number, "nested over " + std::to_string(MiniYAML::kMaxDepth) + " levels deep");
        ++depth_;
        YAMLValue value;
        if (isDashItem(line.text)) {
            value = blockSequence(indent);
        } else if (keyLine(line.text)) {
            value = blockMapping(indent);
        } else {
            const std::string text = line.text;
            const int number = line.number;
            ++at_;
            value = simpleValue(text, number);
        }
        --depth_;
        return value;
    }

    YAMLValue blockSequence(int indent) {
        std::vector<YAMLValue> items;
        for (;;) {
            skipBlank();
            if (atDocumentEnd()) break;
            MiniYAML::Line& line = lines_[at_];
            if (line.indent != indent || !isDashItem(line.text)) break;
            std::string_view item = std::string_view(line.text).substr(1);
            while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
            if (item.empty()) {
                ++at_;
                // A dash on its own takes the deeper lines below it as its value, or null when
                // there are none.
                items.push_back(nextIsDeeperThan(indent) ? blockValue(lines_[at_].indent) : YAMLValue::null());
                continue;
            }
            // The item's own text is read as if it stood on a line of its own
            // at the column where it starts.
            const std::string itemText(item);
            // With `- name: x` at indent 2 the text has 9 characters and the item 7, so the new
            // indent is 4. A following `image: y` at column 4 then joins the same mapping.
            line.indent = indent + static_cast<int>(line.text.size() - itemText.size());
            line.text = itemText;
            if (isDashItem(itemText) || (keyLine(itemText) && itemText.front() != '[' && itemText.front() != '{')) {
                items.push_back(blockValue(line.indent));
            } else {
                const int number = line.number;
                ++at_;
                // The dash's indent is passed, not the item's, so continuation lines need only be
                // deeper than the dash.
                items.push_back(inlineValue(itemText, indent, number));
            }
        }
        return YAMLValue::list(std::move(items));
    }

    // Reads entries as long as lines stand at exactly `indent` and are no list items. Merged
    // entries are collected apart from the written ones, because a `<<` may come before or after
    // the keys that override it.
    YAMLValue blockMapping(int indent) {
        EntryList explicitEntries;
        std::vector<YAMLEntry> merged;
        for (;;) {
            skipBlank();
            if (atDocumentEnd()) break;
            const MiniYAML::Line& line = lines_[at_];
            if (line.indent != indent || isDashItem(line.text)) break;
            const auto split = keyLine(line.text);
            if (!split) throw MiniYAML::Failure(line.number, "expected `key: value`");
            const YAMLValue keyValue = scalar(split->key);
            std::string key = keyValue.stringValue() ? *keyValue.stringValue() : std::string();
            const std::string valueText(split->value);
            const int number = line.number;
            ++at_;
            YAMLValue value;
            if (!valueText.empty()) {
                value = inlineValue(valueText, indent, number);
            } else if (nextIsDeeperThan(indent)) {
                value = blockValue(lines_[at_].indent);
            } else if (!atDocumentEnd() && lines_[at_].indent == indent && isDashItem(lines_[at_].text)) {
                // A list may stand at the same column as its key, as in `ports:` followed by `-
                // "80"` below it. blockSequence() stops at the first line that is no item, and
                // this mapping goes on from there.
                value = blockSequence(indent);
            }
            if (key == "<<") {
                const auto addMap = [&](const YAMLValue& v) {
                    // A value that is not a map adds nothing and raises no error.
                    if (const auto* entries = v.mapValue())
                        merged.insert(merged.end(), entries->begin(), entries->end());
                };
                if (const auto* items = value.listValue()) {
                    for (const YAMLValue& item : *items) addMap(item);
                } else {
                    addMap(value);
                }
                continue;
            }
            explicitEntries.put({std::move(key), std::move(value)});
        }
        EntryList kept;
        for (YAMLEntry& entry : merged)
            if (!explicitEntries.has(entry.key)) kept.put(std::move(entry));
        // Written keys win and come after the merged ones: merging {a: 1, b: 2} into a mapping
        // that writes b: 3 gives a: 1, b: 3.
        std::vector<YAMLEntry> entries;
        kept.appendTo(entries);
        explicitEntries.appendTo(entries);
        return YAMLValue::map(std::move(entries));
    }

    YAMLValue alias(std::string_view name, int line, std::string_view shownName) {
        const auto it = anchors_.find(name);
        if (it == anchors_.end()) throw MiniYAML::Failure(line, "no anchor " + std::string(shownName));
        budget_.spend(it->second, line);
        return it->second.value;
    }

    // Reads a value that follows a key or a dash. An anchor is taken off first, then a tag, which
    // is dropped without effect, so `!!int 5` is the string "5". If no text is left, as in `base:
    // &base`, the deeper lines below are the value.
    YAMLValue inlineValue(std::string_view text, int parentIndent, int line) {
        std::optional<std::string> anchorName;
        if (!text.empty() && text.front() == '&') {
            std::size_t end = 1;
            while (end < text.size() && !isSpaceOrTab(text[end])) ++end;
            anchorName = std::string(text.substr(1, end - 1));
            text = trimSpaceTab(text.substr(end));
        }
        if (!text.empty() && text.front() == '!') {
            std::size_t end = 0;
            while (end < text.size() && !isSpaceOrTab(text[end])) ++end;
            text = trimSpaceTab(text.substr(end));
        }
        YAMLValue value;
        if (text.empty()) {
            if (nextIsDeeperThan(parentIndent)) value = blockValue(lines_[at_].indent);
        } else if (text.front() == '*') {
            value = alias(text.substr(1), line, text.substr(1));
        } else if (text.front() == '|' || text.front() == '>') {
            value = blockScalar(text, parentIndent);
        } else if (text.front() == '[' || text.front() == '{') {
            value = continuedFlow(text, line);
        } else {
            value = simpleValue(text, line);
        }
        if (anchorName) {
            const std::size_t nodes = value.nodeCount();
            // Stored only once the value is complete, so an alias inside it cannot refer to the
            // value being built and no cycle can arise. Using a name again replaces the anchor for
            // later aliases; copies already made stay as they are.
            anchors_[*anchorName] = Anchor{value, nodes};
        }
        return value;
    }

    YAMLValue simpleValue(std::string_view text, int line) {
        if (!text.empty() && (text.front() == '[' || text.front() == '{'))
            return FlowReader(text, anchors_, budget_, line, depth_).value();
        if (!text.empty() && text.front() == '*') return alias(text.substr(1), line, text);
        return scalar(text);
    }

    // Works on the raw lines, because `text` has lost its comments and outer blanks, and a "#" in
    // a script is content here. For the lines a and b, `|` gives "a\nb\n", `|-` gives "a\nb" and
    // `>` gives "a b\n".
    YAMLValue blockScalar(std::string_view header, int parentIndent) {
        const bool folded = header.front() == '>';
        const bool keep = header.find('+') != std::string_view::npos;
        const bool strip = header.find('-') != std::string_view::npos;
        std::vector<std::string> texts;
        int blockIndent = -1;
        while (at_ < lines_.size()) {
            const MiniYAML::Line& line = lines_[at_];
            const bool blank = trimSpaceTab(line.raw).empty();
            if (!blank) {
                if (line.indent <= parentIndent || atDocumentEnd()) break;
                // The first line with content fixes the column to cut at; deeper lines keep their
                // extra spaces.
                if (blockIndent < 0) blockIndent = line.indent;
                texts.push_back(dropCharacters(line.raw, blockIndent));
            } else {
                texts.emplace_back();
            }
            ++at_;
        }
        if (!keep)
            while (!texts.empty() && texts.back().empty()) texts.pop_back();
        std::string joined;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) joined += folded ? ' ' : '\n';
            joined += texts[i];
        }
        if (!keep && !strip) joined += '\n';
        return YAMLValue::string(std::move(joined));
    }

    // Joins lines with spaces until the brackets balance, then parses the result as one string.
    // Failures inside it therefore carry the line where the value starts.
    YAMLValue continuedFlow(std::string_view text, int line) {
        std::string collected(text);
        int brackets = 0;
        char quote = 0;
        bool escaped = false;
        // Quote and escape state lives outside the lambda, so a quoted text may run over several
        // lines and brackets inside it are not counted. A doubled single quote closes and reopens,
        // which comes to the same.
        const auto scan = [&](std::string_view part) {
            for (const char c : part) {
                if (escaped) {
                    escaped = false;
                } else if (quote) {
                    if (quote == '"' && c == '\\') {
                        escaped = true;
                    } else if (c == quote) {
                        quote = 0;
                    }
                } else if (c == '[' || c == '{') {
                    ++brackets;
                } else if (c == ']' || c == '}') {
                    --brackets;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                }
            }
        };
        scan(collected);
        // If the lines run out first, the loop just ends and FlowReader reports what was left
        // open.
        while (brackets > 0 && at_ < lines_.size()) {
            if (collected.size() > MiniYAML::kMaxFlowBytes) throw MiniYAML::Failure(line, "a [ or { over 64 KB");
            const std::size_t from = collected.size();
            collected += ' ';
            collected += lines_[at_].text;
            ++at_;
            // Only the added part is scanned; going over the start again would count its brackets
            // twice.
            scan(std::string_view(collected).substr(from));
        }
        return FlowReader(collected, anchors_, budget_, line, depth_).value();
    }

    std::vector<MiniYAML::Line> lines_;
    std::size_t at_ = 0;
    Anchors anchors_;
    AliasBudget budget_;
    int depth_ = 0;
};

}  // namespace

// The description reads `message_`, not the parameter that was moved from, so `message_` must be
// declared before `description_`: members are initialised in declaration order.
MiniYAML::Failure::Failure(int line, std::string message)
    : line_(line), message_(std::move(message)), description_("line " + std::to_string(line) + ": " + message_) {}

// Every line gets an entry, blank ones included, so numbers count from 1 and match the source. A
// line with just a comment ends up with empty text and is skipped like a blank one. A tab counts
// as one column of indent.
std::vector<MiniYAML::Line> MiniYAML::lines(std::string_view text) {
    std::vector<Line> out;
    int number = 0;
    for (std::string& raw : textLines(text)) {
        std::size_t indent = 0;
        while (indent < raw.size() && isSpaceOrTab(raw[indent])) ++indent;
        Line line;
        line.indent = static_cast<int>(indent);
        line.text = std::string(trimSpaceTab(withoutComment(std::string_view(raw).substr(indent))));
        line.number = ++number;
        // `raw` is moved last, since the text above is cut from it.
        line.raw = std::move(raw);
        out.push_back(std::move(line));
    }
    return out;
}

YAMLValue MiniYAML::parse(std::string_view text) { return LineReader(lines(text)).document(); }

}  // namespace tolvan
