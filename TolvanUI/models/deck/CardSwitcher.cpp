/*
 * Drives the switcher from commands, keys and clicks, and passes focus and close requests to the
 * host. A set raw_ is what "open" means; it is stored unwrapped, and selectedIndex() folds it into
 * whatever list is showing, so it stays usable when the query or the cards change. matches()
 * computes the rows anew on each call. Marks are held by card id, not by row, and so survive
 * filtering. selectionChanged() reports raw_ and panelChanged() the rest; panelShown() leaves raw_
 * alone.
 */
#include "TolvanUI/models/deck/CardSwitcher.h"

#include <algorithm>
#include <cstdint>

#include <QThread>

#include "TolvanUI/models/cards/CardText.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {
namespace {

// Narrower than QString::trimmed(): tabs and space separators count as blank, line feeds do not.
bool isBlankForQuery(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

QString trimmedQuery(const QString& query) {
    qsizetype start = 0;
    qsizetype end = query.size();
    while (start < end && isBlankForQuery(query[start])) ++start;
    while (end > start && isBlankForQuery(query[end - 1])) --end;
    return query.mid(start, end - start);
}

// Which of 64 buckets each byte falls in: a title that lacks a bucket the
// query needs is refused before any byte is compared.
std::uint64_t byteMask(const QByteArray& bytes) {
    // Different bytes can share a bucket: 'a' (97) and '!' (33) both fall in 33. The mask can
    // therefore only refuse a title; holdsInOrder() has to confirm the others.
    std::uint64_t mask = 0;
    for (const char b : bytes) mask |= std::uint64_t{1} << (static_cast<unsigned char>(b) & 63u);
    return mask;
}

// Taking the earliest place for each byte leaves the most room for the rest, so no backtracking is
// needed. "log" holds "lg" but not "oo", because ++at keeps one byte from serving twice.
bool holdsInOrder(const QByteArray& title, const QByteArray& query) {
    qsizetype at = 0;
    for (const char b : query) {
        at = title.indexOf(b, at);
        if (at < 0) return false;
        ++at;
    }
    return true;
}

}  // namespace

CardSwitcher::CardSwitcher(SwitcherHost& host, QObject* parent) : QObject(parent), host_(host) {}

void CardSwitcher::setRawSelection(const std::optional<int>& raw) {
    setIfChanged(this, raw_, raw, &CardSwitcher::selectionChanged);
}

void CardSwitcher::step(int by) {
    const int count = static_cast<int>(host_.recentCards().size());
    if (count == 0) return;
    if (!raw_) {
        // With five cards, opening forwards selects row 1 and opening backwards row 4. A single
        // card leaves only row 0.
        setRawSelection(count == 1 ? 0 : (by >= 1 ? 1 : count - 1));
        return;
    }
    setRawSelection(*raw_ + by);
}

void CardSwitcher::panelShown() {
    query_.clear();
    marked_.clear();
    hovered_.reset();
    Q_EMIT panelChanged();
}

void CardSwitcher::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    Q_EMIT panelChanged();
    // The old row means nothing in a newly filtered list, so the selection returns to the top.
    // This also opens a closed switcher, since raw_ gets a value.
    setRawSelection(0);
}

void CardSwitcher::setHovered(const std::optional<Uuid>& id) {
    if (hovered_ == id) return;
    hovered_ = id;
    Q_EMIT panelChanged();
}

void CardSwitcher::leaveRow(const Uuid& id) {
    // The next row may report its hover before the old row reports the leave; comparing ids keeps
    // that late leave from clearing the new hover.
    if (hovered_ == id) setHovered(std::nullopt);
}

std::vector<SwitcherCard> CardSwitcher::matches() const { return filter(host_.recentCards(), query_); }

std::vector<SwitcherCard> CardSwitcher::filter(const std::vector<SwitcherCard>& recent, const QString& query) {
    // Blanks are trimmed for the comparison only. query_ keeps them, so typing "log " can go on to
    // "log m".
    const QString trimmed = trimmedQuery(query);
    if (trimmed.isEmpty()) return recent;
    const QByteArray needle = trimmed.toLower().toUtf8();
    const std::uint64_t needleMask = byteMask(needle);
    std::vector<SwitcherCard> listed;
    for (const SwitcherCard& card : recent) {
        const QByteArray title = card.title.toLower().toUtf8();
        if ((byteMask(title) & needleMask) != needleMask) continue;
        if (holdsInOrder(title, needle)) listed.push_back(card);
    }
    return listed;
}

int CardSwitcher::selectedIndex(const std::optional<int>& raw, int count) {
    if (count <= 0) return 0;
    const int r = raw.value_or(0);
    // In C++ the remainder of a negative number is not positive, hence the added count: in a list
    // of five, -1 becomes 4 and 5 becomes 0. The 0 returned above for an empty list is no valid
    // row, so callers that index check for emptiness first.
    return ((r % count) + count) % count;
}

int CardSwitcher::markedListedCount(const std::vector<SwitcherCard>& listed) const {
    return static_cast<int>(std::count_if(listed.begin(), listed.end(),
                                          [this](const SwitcherCard& card) { return marked_.contains(card.id); }));
}

void CardSwitcher::move(int by, bool extend) {
    const auto listed = matches();
    if (listed.empty()) return;
    const int count = static_cast<int>(listed.size());
    const int at = selectedIndex(count);
    // Extending marks the row being left as well as the one reached: Shift+Down from row 1 marks
    // rows 1 and 2.
    if (extend) marked_.insert(listed[at].id);
    setRawSelection(at + by);
    if (extend) marked_.insert(listed[selectedIndex(count)].id);
    if (extend) Q_EMIT panelChanged();
}

void CardSwitcher::toggleMark(const Uuid& id) {
    // erase() returns how many it removed, so 0 means the card was not marked yet.
    if (!marked_.erase(id)) marked_.insert(id);
    Q_EMIT panelChanged();
}

void CardSwitcher::click(const Uuid& id, int row, bool toggle) {
    if (toggle) {
        toggleMark(id);
        // The clicked row becomes the selection, so the arrow keys go on from there.
        setRawSelection(row);
        return;
    }
    host_.focusCard(id);
    close();
}

void CardSwitcher::showSelected() {
    const auto listed = matches();
    if (listed.empty()) return;
    host_.focusCard(listed[selectedIndex(static_cast<int>(listed.size()))].id);
    close();
}

void CardSwitcher::closeMarkedOrSelected() {
    // Marks take precedence over the selected row and count even when the query hides their cards.
    std::vector<Uuid> ids(marked_.begin(), marked_.end());
    if (ids.empty()) {
        const auto listed = matches();
        if (!listed.empty()) ids.push_back(listed[selectedIndex(static_cast<int>(listed.size()))].id);
    }
    if (!ids.empty()) closeCards(ids);
}

void CardSwitcher::closeCards(const std::vector<Uuid>& ids) {
    // Marks go at once, even when the workspace asks first and the answer
    // keeps the cards open.
    for (const Uuid& id : ids) marked_.erase(id);
    Q_EMIT panelChanged();
    host_.closeCards(ids);
    // If the workspace asks first, the cards are still there now and the switcher stays open;
    // cardsChanged() closes it once none is left.
    if (!host_.hasCards()) close();
}

void CardSwitcher::cardsChanged() {
    if (!host_.hasCards()) close();
    rowsChanged();
}

void CardSwitcher::rowsChanged() {
    if (isOpen()) Q_EMIT panelChanged();
}

bool CardSwitcher::isTypedText(const QString& text) {
    // Goes by code points, not QChars: U+1F600 is refused as one value above the limit, while its
    // surrogate halves 0xD83D and 0xDE00 would both pass.
    for (const char32_t scalar : text.toUcs4()) {
        if (scalar < 0x20 || (scalar >= 0x7F && scalar < 0xA0)) return false;
        // The function keys' private-use range and everything above it.
        if (scalar >= 0xF700) return false;
    }
    return true;
}

bool CardSwitcher::handleKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    Q_ASSERT(QThread::currentThread() == thread());
    if (host_.closeQuestionPending()) return false;  // every key goes to the question
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool super = modifiers.testFlag(Qt::MetaModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // Has to come before the return for Ctrl chords, or Ctrl+A would never get here. Earlier marks
    // are replaced, those on unlisted cards included.
    if (key == Qt::Key_A && (ctrl || alt) && !super) {
        marked_.clear();
        for (const SwitcherCard& card : matches()) marked_.insert(card.id);
        Q_EMIT panelChanged();
        return true;
    }
    if (ctrl || super) return false;  // menu and keymap chords, the recent-card commands among them

    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: showSelected(); break;
        case Qt::Key_Backspace:
            // Backspace edits the query only while nothing is marked; with marks, or with an empty
            // query, it closes cards.
            if (marked_.empty() && !query_.isEmpty()) setQuery(CardText::dropLastGrapheme(query_));
            else closeMarkedOrSelected();
            break;
        case Qt::Key_Delete: closeMarkedOrSelected(); break;
        case Qt::Key_Escape: close(); break;
        case Qt::Key_Down: move(1, shift); break;
        case Qt::Key_Up: move(-1, shift); break;
        // These keys do nothing, yet they reach the final return and so are swallowed.
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Tab:
        case Qt::Key_Backtab: break;
        default:
            if (!text.isEmpty() && isTypedText(text)) setQuery(query_ + text);
            break;
    }
    return true;
}

QString CardSwitcher::rowTitle(const SwitcherCard& card) {
    if (card.kind == CardKind::Log && card.title.startsWith(QStringLiteral("Log "))) return card.title.mid(4);
    return card.title;
}

QString CardSwitcher::footerHelp() {
    return QStringLiteral(
        "Shift+Up/Down or Ctrl+click marks more cards, Ctrl+A marks every listed one. "
        "Backspace closes the marked ones.");
}

QString CardSwitcher::markedText(int count) { return QStringLiteral("%1 marked").arg(count); }

std::vector<CardSwitcher::Hint> CardSwitcher::footerHints(int markedCount) {
    if (markedCount >= 1)
        return {{QStringLiteral("Backspace"),
                 markedCount == 1 ? QStringLiteral("Close It") : QStringLiteral("Close Them")}};
    return {{QStringLiteral("Enter"), QStringLiteral("Show")}, {QStringLiteral("Backspace"), QStringLiteral("Close")}};
}

CardSwitcher::Hint CardSwitcher::nextHint() { return {KeyText::command("go.recent"), QStringLiteral("Next")}; }

// No card and one card both give 34, ten give 232, and seventeen would need 386 and are held at
// 380.
int CardSwitcher::listHeight(int count) { return std::min(std::max(count, 1) * kRowHeight + 12, 380); }

}  // namespace tolvan::ui
