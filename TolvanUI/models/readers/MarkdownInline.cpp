/*
 * Turns one Markdown text into shown text and the spans that style it. parse() walks a range from
 * left to right and gathers plain characters in a literal; where a mark opens, it looks ahead for
 * the partner, flushes the literal and either emits the content or calls itself on the inner range
 * with a changed copy of the style. The look-ahead helpers return an index or -1 and leave the
 * output alone, so a failed match can fall back to literal text. Shown text goes through emit(),
 * which keeps the spans in order. linkKey() serves both the link table and the lookup, so their
 * keys agree.
 */
#include "TolvanUI/models/readers/MarkdownInline.h"

namespace tolvan::ui {
namespace {

struct InlineStyle {
    bool strong = false;
    bool emphasis = false;
    bool strike = false;
    bool code = false;
    QString link;
    bool plain() const { return !strong && !emphasis && !strike && !code && link.isEmpty(); }
};

// Unicode counts "$", "+", "<" and "~" as symbols, not punctuation, so both tests are needed. The
// bound leaves a backslash before a non-ASCII sign such as "§" in the text.
bool inlineIsAsciiPunct(QChar c) {
    const char16_t u = c.unicode();
    return u < 128 && (c.isPunct() || c.isSymbol());
}
bool inlineIsSpace(QChar c) { return c.isSpace(); }

// Keeps a reference to the source and a pointer to the links, so both must outlive the parser.
// run() moves the result out and so serves once.
class InlineParser {
public:
    InlineParser(const QString& source, const MarkdownLinks* links) : s_(source), links_(links) {}

    MarkdownInline run() {
        parse(0, s_.size(), InlineStyle{});
        return std::move(out_);
    }

private:
    void emit(const QString& piece, const InlineStyle& style) {
        if (piece.isEmpty()) return;
        const qsizetype start = out_.text.size();
        out_.text += piece;
        if (style.plain()) return;
        MarkdownSpan span{start, piece.size(), style.strong, style.emphasis, style.strike, style.code, style.link};
        if (!out_.spans.empty()) {
            MarkdownSpan& last = out_.spans.back();
            // Touching pieces of equal style become one span: "**a****b**" emits "a" and "b" apart
            // but ends as a single strong span of length 2.
            if (last.start + last.length == start && last.strong == span.strong && last.emphasis == span.emphasis &&
                last.strike == span.strike && last.code == span.code && last.link == span.link) {
                last.length += span.length;
                return;
            }
        }
        out_.spans.push_back(std::move(span));
    }

    qsizetype runLength(qsizetype i, qsizetype end, QChar c) const {
        qsizetype n = 0;
        while (i + n < end && s_[i + n] == c) ++n;
        return n;
    }

    // The end of a code span opened by `n` backticks at `i`, or -1.
    qsizetype codeClose(qsizetype i, qsizetype end, qsizetype n) const {
        // Only a run of exactly n backticks closes, and other runs are skipped whole: "``a`b``"
        // closes at index 5, not 3. A backslash has no meaning inside code.
        for (qsizetype j = i + n; j < end;) {
            if (s_[j] != u'`') {
                ++j;
                continue;
            }
            const qsizetype m = runLength(j, end, u'`');
            if (m == n) return j;
            j += m;
        }
        return -1;
    }

    // Skips an escape or a code span at `j`; the next index to look at.
    qsizetype skipOpaque(qsizetype j, qsizetype end) const {
        // Stepping over escapes and whole code spans keeps the searches from taking a delimiter or
        // bracket inside them as a partner.
        if (s_[j] == u'\\' && j + 1 < end) return j + 2;
        if (s_[j] == u'`') {
            const qsizetype n = runLength(j, end, u'`');
            const qsizetype close = codeClose(j, end, n);
            return close < 0 ? j + n : close + n;
        }
        return j + 1;
    }

    // The closing run of `k` delimiters `c` for an opener ending at `from`.
    qsizetype delimiterClose(qsizetype from, qsizetype end, QChar c, qsizetype k) const {
        for (qsizetype j = from; j < end;) {
            if (s_[j] != c) {
                j = skipOpaque(j, end);
                continue;
            }
            const qsizetype m = runLength(j, end, c);
            // A run right at `from` would enclose nothing, and one after white space does not
            // close.
            const bool afterText = j > from && !inlineIsSpace(s_[j - 1]);
            // An underscore inside a word does not close: "_a_b_" passes the one before "b" and
            // closes at the last.
            const bool wordAfter = j + m < end && s_[j + m].isLetterOrNumber();
            if (afterText && m >= k && !(c == u'_' && wordAfter)) return j;
            j += m;
        }
        return -1;
    }

    // The ']' that closes a '[' at `i`, or -1.
    qsizetype bracketClose(qsizetype i, qsizetype end) const {
        // `i` must be at a '['. Nested pairs are counted, so "[a [b] c]" closes at its last
        // bracket.
        int depth = 0;
        for (qsizetype j = i; j < end;) {
            const QChar c = s_[j];
            if (c == u'[') ++depth;
            if (c == u']' && --depth == 0) return j;
            j = (c == u'[' || c == u']') ? j + 1 : skipOpaque(j, end);
        }
        return -1;
    }

    // A link destination "(url)" or "(url "title")" at `i`: the address and
    // the index after ')', or -1.
    qsizetype destination(qsizetype i, qsizetype end, QString& url) const {
        // `url` may already be filled when the result is -1, so it counts only on success.
        if (i >= end || s_[i] != u'(') return -1;
        qsizetype j = i + 1;
        while (j < end && inlineIsSpace(s_[j])) ++j;
        if (j < end && s_[j] == u'<') {
            const qsizetype close = s_.indexOf(u'>', j + 1);
            // indexOf() searches the whole source, so a hit at or past `end` lies outside this
            // range and counts as none.
            if (close < 0 || close >= end) return -1;
            url = s_.mid(j + 1, close - j - 1);
            j = close + 1;
        } else {
            // Balanced parentheses belong to the address: "(a_(b))" gives "a_(b)". An escaped one
            // neither counts nor ends it, and its backslash stays in `url`.
            int depth = 0;
            const qsizetype start = j;
            for (; j < end; ++j) {
                const QChar c = s_[j];
                if (c == u'\\' && j + 1 < end) {
                    ++j;
                    continue;
                }
                if (inlineIsSpace(c)) break;
                if (c == u'(') ++depth;
                if (c == u')') {
                    if (depth == 0) break;
                    --depth;
                }
            }
            url = s_.mid(start, j - start);
        }
        while (j < end && inlineIsSpace(s_[j])) ++j;
        // A title must have its closing quote but is not kept.
        if (j < end && (s_[j] == u'"' || s_[j] == u'\'')) {
            const qsizetype close = s_.indexOf(s_[j], j + 1);
            if (close < 0 || close >= end) return -1;
            j = close + 1;
            while (j < end && inlineIsSpace(s_[j])) ++j;
        }
        if (j >= end || s_[j] != u')') return -1;
        return j + 1;
    }

    // An autolink "<scheme:…>" or "<name@host>" at `i`: its end, or -1.
    qsizetype autolink(qsizetype i, qsizetype end, QString& url) const {
        const qsizetype close = s_.indexOf(u'>', i + 1);
        if (close < 0 || close >= end) return -1;
        const QString inner = s_.mid(i + 1, close - i - 1);
        if (inner.isEmpty() || inner.contains(u' ') || inner.contains(u'<')) return -1;
        const qsizetype colon = inner.indexOf(u':');
        // At least two characters must precede the colon, so "<C:/a>" stays text.
        if (colon >= 2) {
            for (qsizetype k = 0; k < colon; ++k) {
                const QChar c = inner[k];
                if (!(c.isLetterOrNumber() || c == u'+' || c == u'.' || c == u'-') || c.unicode() >= 128) return -1;
            }
            url = inner;
            return close + 1;
        }
        if (inner.contains(u'@') && !inner.startsWith(u'@') && !inner.endsWith(u'@')) {
            url = QStringLiteral("mailto:") + inner;
            return close + 1;
        }
        return -1;
    }

    // Reads only [from, end) and passes the same `end` to the helpers, so a mark opened inside a
    // link's text cannot close outside it.
    void parse(qsizetype from, qsizetype end, const InlineStyle& style) {
        QString literal;
        // Must run before anything of another style is emitted, or the gathered text would land
        // after it.
        const auto flush = [&] {
            emit(literal, style);
            literal.clear();
        };
        for (qsizetype i = from; i < end;) {
            const QChar c = s_[i];
            if (c == u'\\' && i + 1 < end && inlineIsAsciiPunct(s_[i + 1])) {
                literal += s_[i + 1];
                i += 2;
                continue;
            }
            if (c == u'`') {
                const qsizetype n = runLength(i, end, u'`');
                const qsizetype close = codeClose(i, end, n);
                if (close < 0) {
                    // The whole run becomes text at once, so its tail is not tried as a shorter
                    // opener.
                    literal += s_.mid(i, n);
                    i += n;
                    continue;
                }
                QString code = s_.mid(i + n, close - i - n);
                // One space goes from each end, so "`` ` ``" shows a lone backtick; code made only
                // of spaces is kept whole.
                if (code.size() >= 2 && code.startsWith(u' ') && code.endsWith(u' ') && !code.trimmed().isEmpty())
                    code = code.mid(1, code.size() - 2);
                flush();
                InlineStyle inner = style;
                inner.code = true;
                emit(code, inner);
                i = close + n;
                continue;
            }
            if (c == u'<') {
                QString url;
                const qsizetype after = autolink(i, end, url);
                if (after > 0) {
                    flush();
                    InlineStyle inner = style;
                    inner.link = url;
                    // `after` is one past the '>', so after - i - 2 is the length between the
                    // angle brackets. A mail address is shown without the "mailto:" that its link
                    // has.
                    emit(s_.mid(i + 1, after - i - 2), inner);
                    i = after;
                    continue;
                }
            }
            // An image, inline or by reference, reads as its description:
            // the reader draws no pictures, and the picture's address is no
            // link to follow.
            const bool image = c == u'!' && i + 1 < end && s_[i + 1] == u'[';
            if (c == u'[' || image) {
                const qsizetype open = image ? i + 1 : i;
                const qsizetype close = bracketClose(open, end);
                QString url;
                qsizetype after = close > 0 ? destination(close + 1, end, url) : -1;
                if (after < 0 && close > 0) after = referenceLink(open, close, end, url);
                if (after > 0) {
                    flush();
                    InlineStyle inner = style;
                    // An image keeps the link around it: "[![a](p)](u)" shows "a" linked to "u".
                    if (!image) inner.link = url;
                    parse(open + 1, close, inner);
                    i = after;
                    continue;
                }
            }
            if (c == u'*' || c == u'_' || c == u'~') {
                // An opener needs a non-space after its run, and an underscore must not follow a
                // letter or digit, so "a * b" and "snake_case" stay text.
                const qsizetype n = runLength(i, end, c);
                const bool opens =
                    i + n < end && !inlineIsSpace(s_[i + n]) && !(c == u'_' && i > 0 && s_[i - 1].isLetterOrNumber());
                // One delimiter gives emphasis, two strong, three or more both. With n above 3 the
                // search starts inside the opener's own run, which delimiterClose() passes over
                // because nothing precedes it there.
                const qsizetype k = c == u'~' ? 2 : std::min<qsizetype>(n, 3);
                const qsizetype close = opens && (c != u'~' || n == 2) ? delimiterClose(i + k, end, c, k) : -1;
                if (close > 0) {
                    flush();
                    literal += s_.mid(i, n - k);  // extra delimiters stay text
                    flush();
                    InlineStyle inner = style;
                    if (c == u'~') inner.strike = true;
                    if (k == 1 || k == 3) inner.emphasis = true;
                    if (k >= 2 && c != u'~') inner.strong = true;
                    parse(i + n, close, inner);
                    // Only k closing units are used up; the rest is read as a new run. "****a****"
                    // shows "*a*" with just the "a" strong and emphasised.
                    i = close + k;
                    continue;
                }
                literal += s_.mid(i, n);
                i += n;
                continue;
            }
            literal += c;
            ++i;
        }
        flush();
    }

    // The address of a reference link whose label is s_[from, to), or none.
    const QString* reference(qsizetype from, qsizetype to) const {
        // The pointer leads into the caller's table; null stands for no table, an empty label or
        // an unknown one.
        if (!links_ || to <= from) return nullptr;
        const auto it = links_->constFind(MarkdownInline::linkKey(s_.mid(from, to - from)));
        return it == links_->constEnd() ? nullptr : &*it;
    }

    // A reference link's label after the text's ']' at `close`: the full
    // "[label]", the collapsed "[]" or the shortcut with none. The address
    // and the index after the link, or -1.
    qsizetype referenceLink(qsizetype open, qsizetype close, qsizetype end, QString& url) const {
        if (close + 1 < end && s_[close + 1] == u'[') {
            qsizetype j = close + 2;
            while (j < end && s_[j] != u']' && s_[j] != u'[') j += (s_[j] == u'\\' && j + 1 < end) ? 2 : 1;
            if (j < end && s_[j] == u']') {
                const bool collapsed = j == close + 2;
                const QString* found = collapsed ? reference(open + 1, close) : reference(close + 2, j);
                // An unknown label ends the attempt: "[a][b]" without a definition of "b" does not
                // fall back to "[a]" as a shortcut.
                if (!found) return -1;
                url = *found;
                return j + 1;
            }
        }
        const QString* found = reference(open + 1, close);
        if (!found) return -1;
        url = *found;
        return close + 1;
    }

    const QString& s_;
    const MarkdownLinks* links_ = nullptr;
    MarkdownInline out_;
};

}  // namespace

MarkdownInline MarkdownInline::parse(const QString& source, const MarkdownLinks* links) {
    return InlineParser(source, links).run();
}

QString MarkdownInline::linkKey(const QString& label) { return label.simplified().toCaseFolded(); }

MarkdownLinks MarkdownInline::links(const std::vector<MarkdownLinkDefinition>& definitions) {
    MarkdownLinks out;
    for (const MarkdownLinkDefinition& d : definitions) {
        const QString key = linkKey(QString::fromStdString(d.label));
        // insert() would replace an earlier address, so the contains() test is what lets the first
        // definition win. Blank labels are dropped.
        if (!key.isEmpty() && !out.contains(key)) out.insert(key, QString::fromStdString(d.destination));
    }
    return out;
}

}  // namespace tolvan::ui
