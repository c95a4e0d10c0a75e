/*
 * Filters commits by two typed texts and supplies the words around the list. passing() asks
 * passes() about each commit and returns indexes into the vector it was given, so they have to be
 * computed again when that vector changes. The number of those indexes is what countText()
 * compares with the total.
 */
#include "TolvanUI/models/diff/CommitFilter.h"

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanUI/models/diff/DiffRange.h"
#include "TolvanUI/models/log/LogTexts.h"

namespace tolvan::ui {
namespace {

bool commitFilterBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

bool commitFilterContains(const std::string& text, const QString& part) {
    return QString::fromStdString(text).contains(part, Qt::CaseInsensitive);
}

}  // namespace

// Moves both ends inward. For a text of blanks only, `start` reaches `end`, the second loop does
// not run and the result is empty, which passes() treats as no filter.
QString CommitFilter::trimmed(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && commitFilterBlank(text.at(start))) ++start;
    while (end > start && commitFilterBlank(text.at(end - 1))) --end;
    return text.mid(start, end - start);
}

bool CommitFilter::passes(const GitCommit& commit, const QString& query, const QString& author) {
    const QString q = trimmed(query);
    const QString a = trimmed(author);
    // The subject matches anywhere, the hash only from its start. Only the query is lowered, so
    // "AB12" finds a hash stored as "ab12…"; this relies on hashes being stored in lower case.
    const bool queryPasses = q.isEmpty() || commitFilterContains(commit.subject, q) ||
                             QString::fromStdString(commit.hash).startsWith(q.toLower());
    if (!queryPasses) return false;
    // Reached only when the query passed, so the two filters narrow the list together, while name
    // and e-mail are alternatives.
    return a.isEmpty() || commitFilterContains(commit.author, a) || commitFilterContains(commit.email, a);
}

std::vector<std::size_t> CommitFilter::passing(const std::vector<GitCommit>& commits, const QString& query,
                                               const QString& author) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < commits.size(); ++i)
        if (passes(commits[i], query, author)) out.push_back(i);
    return out;
}

QString CommitFilter::countText(std::size_t passing, std::size_t total) {
    // Equal counts also cover an empty list, so "0 of 0" does not appear, but a filter that
    // matches nothing still shows "0 of 40".
    if (passing == total) return {};
    return QStringLiteral("%1 of %2").arg(qulonglong(passing)).arg(qulonglong(total));
}

CommitFilter::Area CommitFilter::area(bool hasError, bool loaded, std::size_t total) {
    // An error counts only before the first load. Once commits are loaded, a later failure leaves
    // the rows, or the empty note, in place.
    if (hasError && !loaded) return Area::Error;
    if (loaded) return total > 0 ? Area::Rows : Area::Empty;
    return Area::Loading;
}

QString CommitFilter::emptyText(const std::string& to) {
    if (DiffRange::isPseudo(to)) return QStringLiteral("No commits since the base, only changes on disk.");
    return QStringLiteral("No commits in this range.");
}

QString CommitFilter::errorText(const APIError& error) {
    return QString::fromUtf8(kErrorPrefix) + QString::fromStdString(error.sentence());
}

QString CommitFilter::rowDate(const GitCommit& commit, Clock::WallTime now) {
    return LogTexts::relativeDate(commit.date, now);
}

QString CommitFilter::rowHelp(const GitCommit& commit) {
    return QStringLiteral("Open %1 as a linked card.").arg(QString::fromStdString(commit.shortHash));
}

}  // namespace tolvan::ui
