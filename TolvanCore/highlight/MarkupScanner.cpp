/*
 * Colours one markup line in a single left-to-right pass, and picks for each line of a component
 * file which language's rules apply. The pass tests comments, template delimiters, tags, `@` words
 * and quotes before it looks at attributes, so these are found inside a tag as well. Only an open
 * comment and the component section outlive a line, in the caller's state, so lines must come in
 * text order. Whether a tag is open is not carried over; a line that continues one is recognised
 * by the shape of its words.
 */
#include "TolvanCore/highlight/MarkupScanner.h"

#include "TolvanCore/text/ScanUnits.h"

namespace tolvan {

using namespace scan;

namespace {

using Kind = SyntaxToken::Kind;

// Empty spans are dropped, so callers need not check whether a name followed: for "</>" the name
// span is empty and no token appears.
void emit(std::vector<SyntaxToken>& out, std::size_t start, std::size_t end, Kind kind) {
    if (end > start) out.push_back({static_cast<std::int32_t>(start), static_cast<std::int32_t>(end - start), kind});
}

std::size_t markupNameEnd(std::u16string_view u, std::size_t j) {
    while (j < u.size() && isMarkupNameUnit(u[j])) ++j;
    return j;
}

std::u16string_view trimmedBlanks(std::u16string_view line) {
    std::size_t a = 0, b = line.size();
    while (a < b && (line[a] == ' ' || line[a] == '\t')) ++a;
    while (b > a && (line[b - 1] == ' ' || line[b - 1] == '\t')) --b;
    return line.substr(a, b - a);
}

// substr clamps the count, so a line shorter than the prefix simply compares unequal.
bool begins(std::u16string_view s, std::u16string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

void MarkupScanner::tokens(std::u16string_view u, Highlighter::State& state, std::vector<SyntaxToken>& out) {
    const std::size_t n = u.size();
    std::size_t i = 0;
    // The previous line left a comment open. Without "-->" the whole line is comment and the flag
    // stays set for the next one; otherwise scanning resumes three units past the match.
    if (state.inHTMLComment) {
        const std::size_t at = findFrom(u, 0, u"-->");
        i = at == std::u16string_view::npos ? n : at + 3;
        emit(out, 0, i, Kind::Comment);
        if (at != std::u16string_view::npos) state.inHTMLComment = false;
    }
    bool inTag = false;
    // True inside a tag, but also on a continuation line once an attribute has been seen there.
    // `inTag` is set only by a "<" on this line and decides how "@" is read.
    bool inAttributes = false;
    while (i < n) {
        const char16_t c = u[i];
        if (c == '<' && startsAt(u, i, u"<!--")) {
            // The search starts after the four opening units, so the dashes of "<!-->" cannot also
            // close the comment.
            const std::size_t at = findFrom(u, i + 4, u"-->");
            const std::size_t end = at == std::u16string_view::npos ? n : at + 3;
            emit(out, i, end, Kind::Comment);
            if (at == std::u16string_view::npos) state.inHTMLComment = true;
            i = end;
            continue;
        }
        if (startsAt(u, i, u"{!!") || startsAt(u, i, u"!!}")) {
            emit(out, i, i + 3, Kind::Keyword);
            i += 3;
            continue;
        }
        // Only the delimiters get a token; what stands between them is scanned on as ordinary
        // markup.
        if (startsAt(u, i, u"{{") || startsAt(u, i, u"{%") || startsAt(u, i, u"}}") || startsAt(u, i, u"%}")) {
            emit(out, i, i + 2, Kind::Keyword);
            i += 2;
            continue;
        }
        // A "<" followed by a blank or digit, as in "a < 5", is text. For "</div>" the name starts
        // two units on, so the token covers just "div".
        if (c == '<' && (i + 1 == n || isNameStart(u[i + 1]) || u[i + 1] == '/')) {
            const std::size_t nameStart = (i + 1 < n && u[i + 1] == '/') ? i + 2 : i + 1;
            const std::size_t end = markupNameEnd(u, nameStart);
            emit(out, nameStart, end, Kind::Tag);
            inTag = inAttributes = true;
            i = end;
            continue;
        }
        if (c == '@' && !inTag && i + 1 < n && isNameStart(u[i + 1])) {
            std::size_t j = i + 1;
            while (j < n && isNameUnit(u[j])) ++j;
            // The unit after the word decides: "@click=" and "@click.stop" are attributes on a
            // continuation line, while "@if (x)" is a keyword.
            if (j < n && (u[j] == '-' || u[j] == '.' || u[j] == '=')) {
                const std::size_t end = markupNameEnd(u, i + 1);
                emit(out, i, end, Kind::Attribute);
                i = end;
            } else {
                emit(out, i, j, Kind::Keyword);
                i = j;
            }
            inTag = inAttributes = false;
            continue;
        }
        if (c == '"' || c == '\'') {
            bool found = false;
            const std::size_t end = quotedEnd(u, i + 1, c, found);
            emit(out, i, end, Kind::String);
            i = end;
            continue;
        }
        if (inAttributes) {
            if (c == '>') {
                inTag = inAttributes = false;
                ++i;
            } else if (isLetter(c) || c > 127 || c == ':' || c == '@' || c == '_' || c == '#') {
                // Starting at i + 1 consumes the first unit even if it is no name unit, so the
                // loop moves on.
                const std::size_t end = markupNameEnd(u, i + 1);
                emit(out, i, end, Kind::Attribute);
                i = end;
            } else {
                ++i;
            }
            continue;
        }
        if ((c == ':' || c == '@') && i + 1 < n && isNameStart(u[i + 1])) {
            const std::size_t end = markupNameEnd(u, i + 1);
            emit(out, i, end, Kind::Attribute);
            // From here on, bare words such as "disabled" count as attributes too, until a ">" or
            // an "@" word.
            inAttributes = true;
            i = end;
            continue;
        }
        if (isNameStart(c)) {
            const std::size_t end = markupNameEnd(u, i);
            // Outside a tag, only a word directly followed by "=" is an attribute, such as
            // `class="a"` on a continuation line; other words are passed over without a token.
            if (end < n && u[end] == '=') {
                emit(out, i, end, Kind::Attribute);
                inAttributes = true;
            }
            i = end;
            continue;
        }
        ++i;
    }
}

// A section tag's own line is markup; the new section takes effect from the line after it. Tags
// are matched by prefix and in lower case, so "<script setup>" counts and leading blanks do not
// matter.
SyntaxLanguage MarkupScanner::componentScanner(std::u16string_view line, Highlighter::State& state) {
    using VueSection = Highlighter::VueSection;
    const std::u16string_view t = trimmedBlanks(line);
    if (begins(t, u"<script")) {
        state.vueSection = VueSection::Script;
        return SyntaxLanguage::Html;
    }
    if (begins(t, u"<style")) {
        state.vueSection = VueSection::Style;
        return SyntaxLanguage::Html;
    }
    if (begins(t, u"<template") || begins(t, u"</script") || begins(t, u"</style")) {
        state.vueSection = VueSection::Template;
        return SyntaxLanguage::Html;
    }
    switch (state.vueSection) {
        case VueSection::Template: return SyntaxLanguage::Html;
        case VueSection::Script: return SyntaxLanguage::Script;
        case VueSection::Style: return SyntaxLanguage::Css;
        // No section tag has been met yet, as in an excerpt. Each line is judged by its start
        // alone, and the state stays Unknown.
        case VueSection::Unknown:
            if (begins(t, u"<") || begins(t, u"/>") || begins(t, u":") || begins(t, u"@")) return SyntaxLanguage::Html;
            return SyntaxLanguage::Script;
    }
    return SyntaxLanguage::Script;
}

}  // namespace tolvan
