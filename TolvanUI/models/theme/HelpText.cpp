/*
 * Splits help sentences into label, explanation and shortcut, and joins such parts into tooltips
 * and hints. splitShortcut is the base: it cuts a closing bracket off the sentence when namesKey
 * finds a key in it, and iconButtonLabel and helpHint then divide the rest at the first colon. The
 * functions for bar buttons receive the shortcut separately and do no splitting. All of them work
 * on plain text and keep no state.
 */
#include "TolvanUI/models/theme/HelpText.h"

#include <QStringList>

namespace tolvan::ui {
namespace {

bool isHelpBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Strips spaces and tabs only; line breaks at either end stay, which QString::trimmed would
// remove.
QString trimHelpBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHelpBlank(text[start])) ++start;
    while (end > start && isHelpBlank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

// Key symbols that help texts written for other keyboards may still carry;
// spelled as escapes so that no such symbol stands in our own texts.
constexpr char16_t kHelpKeySymbols[] = {u'\u2318', u'\u21E7', u'\u2325', u'\u2303', u'\u21A9'};

constexpr const char* kHelpModifierWords[] = {"Ctrl", "Alt", "Shift", "Super"};

bool isHelpWordChar(QChar c) { return c.isLetterOrNumber(); }

QString joinHelpParts(const QStringList& parts) {
    QStringList kept;
    for (const QString& part : parts)
        if (!part.isEmpty()) kept << part;
    return kept.join(QStringLiteral(", "));
}

}  // namespace

// Takes off one closing full stop but leaves an ellipsis whole: "Run." becomes "Run", "Loading..."
// stays.
QString HelpText::tidySentence(const QString& text) {
    QString tidy = trimHelpBlanks(text);
    if (tidy.endsWith(u'.') && !tidy.endsWith(QStringLiteral(".."))) tidy.chop(1);
    return tidy;
}

// A modifier word counts only at the start of a word and directly before "+" or "-". "Ctrl+K" and
// "Shift-click" name a key; "Ctrl" alone and "Alternative" do not.
bool HelpText::namesKey(const QString& text) {
    for (const char16_t symbol : kHelpKeySymbols)
        if (text.contains(QChar(symbol))) return true;
    for (const char* word : kHelpModifierWords) {
        const QString name = QString::fromLatin1(word);
        // The search goes on after a hit that fails the test, since a later occurrence of the same
        // word may still be part of a chord.
        for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
            const qsizetype after = at + name.size();
            const bool startsWord = at == 0 || !isHelpWordChar(text[at - 1]);
            if (startsWord && after < text.size() && (text[after] == u'+' || text[after] == u'-')) return true;
        }
    }
    // Enter alone, or as the last key of a chord ("Ctrl+Enter" is caught above).
    return trimHelpBlanks(text) == QStringLiteral("Enter");
}

// "Run the query (Ctrl+Enter)." gives the sentence "Run the query" and the shortcut "Ctrl+Enter".
// In "Show rows (all)." the bracket names no key, so it stays in the sentence and no shortcut is
// returned.
HelpText::Split HelpText::splitShortcut(const QString& help) {
    QString text = trimHelpBlanks(help);
    if (text.endsWith(QLatin1String(")."))) text.chop(1);
    if (text.endsWith(u')')) {
        const qsizetype open = text.lastIndexOf(u'(');
        if (open >= 0) {
            // The 2 stands for the two brackets, which are not part of the shortcut.
            const QString inner = text.mid(open + 1, text.size() - open - 2);
            if (namesKey(inner)) return {tidySentence(text.left(open)), inner};
        }
    }
    return {tidySentence(help), std::nullopt};
}

// The part before the first colon is the label: "Filter: show matching rows (Ctrl+F)." gives
// "Filter". The shortcut is split off first, so a colon inside its bracket does not count.
QString HelpText::iconButtonLabel(const QString& help) {
    QString sentence = splitShortcut(help).sentence;
    const qsizetype colon = sentence.indexOf(u':');
    if (colon >= 0) sentence.truncate(colon);
    return tidySentence(sentence);
}

// The counterpart of iconButtonLabel: the same help gives "show matching rows, Ctrl+F". Without a
// colon only the shortcut remains, and without either the hint is empty.
QString HelpText::helpHint(const QString& help) {
    const Split split = splitShortcut(help);
    const qsizetype colon = split.sentence.indexOf(u':');
    const QString after = colon >= 0 ? tidySentence(split.sentence.mid(colon + 1)) : QString();
    return joinHelpParts({after, split.shortcut.value_or(QString())});
}

// Help text takes precedence over the title. "Runs the query." with the key "Ctrl+R" gives "Runs
// the query (Ctrl+R).", the full stop moving behind the bracket. Help without a key is returned
// unchanged, and a title with neither gives no tooltip.
QString HelpText::barButtonToolTip(const QString& title, const std::optional<QString>& shortcut,
                                   const std::optional<QString>& help) {
    const bool hasKey = shortcut && !shortcut->isEmpty();
    const QString keyPart = hasKey ? QStringLiteral("(") + *shortcut + QStringLiteral(")") : QString();
    if (help && !help->isEmpty()) {
        if (!hasKey) return *help;
        QString sentence = *help;
        if (sentence.endsWith(u'.')) sentence.chop(1);
        return sentence + u' ' + keyPart + u'.';
    }
    if (hasKey) return title + u' ' + keyPart + u'.';
    return {};
}

// A missing part and an empty one are treated alike, so no stray comma appears when just one of
// them is there.
QString HelpText::barButtonHint(const std::optional<QString>& help, const std::optional<QString>& shortcut) {
    return joinHelpParts({help.value_or(QString()), shortcut.value_or(QString())});
}

}  // namespace tolvan::ui
