/*
 * Maps refs between the form a user reads and the wire form, by scanning kAllGitPseudoRefs in
 * either direction. rangeLabel is built from label and rangeSeparator, so a range names its ends
 * as a single ref would be named. Nothing is validated: text matching no pseudo ref passes
 * through.
 */
#include "TolvanUI/models/runtime/RefText.h"

#include "TolvanCore/git/GitPseudoRef.h"

namespace tolvan::ui {
namespace {

// A tab is a control character, not a Separator_Space, so it needs its own test.
bool refTextTrimmed(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

}  // namespace

QString RefText::normalizedRef(const QString& typed) {
    qsizetype begin = 0;
    qsizetype end = typed.size();
    while (begin < end && refTextTrimmed(typed[begin])) ++begin;
    while (end > begin && refTextTrimmed(typed[end - 1])) --end;
    const QString text = typed.mid(begin, end - begin);
    for (const GitPseudoRef ref : kAllGitPseudoRefs) {
        const QString wire = QString::fromUtf8(rawText(ref));
        if (text == QString::fromUtf8(tolvan::label(ref)) || text == wire) return wire;
    }
    return text;
}

QString RefText::label(const QString& ref) {
    for (const GitPseudoRef pseudo : kAllGitPseudoRefs)
        if (ref == QString::fromUtf8(rawText(pseudo))) return QString::fromUtf8(tolvan::label(pseudo));
    return ref;
}

QString RefText::rangeSeparator(bool mergeBase) {
    return mergeBase ? QStringLiteral(" \u2192 ") : QStringLiteral(" vs ");
}

QString RefText::rangeLabel(const QString& from, const QString& to, bool mergeBase) {
    // `to` comes first: from "HEAD" to "WORKTREE" without a merge base reads "working tree vs
    // HEAD".
    return label(to) + rangeSeparator(mergeBase) + label(from);
}

bool RefText::endsWithAncestorMark(const QString& ref) {
    // The mark's count ("^2", "~3") may follow it; something must stand
    // before the mark for it to count from.
    qsizetype end = ref.size();
    while (end > 0 && ref[end - 1] >= u'0' && ref[end - 1] <= u'9') --end;
    // "HEAD~3" leaves end at 5, just past "~", so true; "^2" leaves end at 1, so false.
    return end >= 2 && (ref[end - 1] == u'^' || ref[end - 1] == u'~');
}

}  // namespace tolvan::ui
