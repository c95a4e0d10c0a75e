/*
 * Describes a worktree in two forms: short runs of text with tones for a row, and full sentences
 * for its help. Both work from the worktree, the lookups and the time passed in, and both leave
 * out facts that are missing. They share the small helpers at the top, so a state word or compose
 * address reads the same in each. The database cases are tested in the same order in both, and a
 * change to one usually needs the same change in the other.
 */
#include "TolvanUI/models/repos/WorktreeFacts.h"

#include <chrono>

#include <QHash>

#include "TolvanCore/db/ConnectionMatch.h"
#include "TolvanUI/models/repos/AgentDetail.h"
#include "TolvanUI/models/runtime/RelativeTime.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/window/StatusDatabaseLook.h"

namespace tolvan::ui {
namespace {

using Tone = WorktreeFactsRun::Tone;

QString factsText(const std::string& text) { return QString::fromStdString(text); }

// A head of fewer than 7 characters is kept whole.
QString factsShortHead(const std::string& head) { return factsText(head.substr(0, 7)); }

Clock::WallTime factsWallTime(Timestamp t) { return Clock::WallTime(std::chrono::milliseconds(t.millisSinceEpoch)); }

QString factsRelative(Timestamp date, Timestamp now) {
    return RelativeTime::phrase(factsWallTime(date), factsWallTime(now));
}

// Built from host, port and database instead of `address()`, for databases that look like a
// compose service.
QString factsComposeAddress(const WorktreeDB& db) {
    return QStringLiteral("%1:%2/%3").arg(factsText(db.host)).arg(db.port).arg(factsText(db.database));
}

bool factsSaysSomething(const AgentSignal& signal) {
    return signal.state == AgentSignal::State::Done || signal.state == AgentSignal::State::Waiting;
}

// Any state but Done reads as "waiting", so callers must first check factsSaysSomething, as both
// users here do.
QString factsStateWord(const AgentSignal& signal) {
    return signal.state == AgentSignal::State::Done ? QStringLiteral("done") : QStringLiteral("waiting");
}

// When no age comes back the run is "now", without " ago", so the group still reads as a phrase,
// as in "last change now".
void factsAge(WorktreeFactsGroup& group, Timestamp date, Timestamp now) {
    if (const auto age = AgentDetail::age(date, now)) {
        group.push_back({*age, Tone::Value});
        group.push_back({QStringLiteral(" ago"), Tone::Label});
    } else {
        group.push_back({QStringLiteral("now"), Tone::Value});
    }
}

// `one` is the whole phrase and `many` only what follows the number, with its leading space: 1
// gives "1 commit ahead", 3 gives "3" + " commits ahead".
QString factsCount(std::int64_t n, const char* one, const char* many) {
    return n == 1 ? QString::fromLatin1(one) : QString::number(n) + QString::fromLatin1(many);
}

}  // namespace

// Groups come in a fixed order: origin, database, last change, signal. A missing fact adds no
// group, so the result may be empty and a position does not tell which fact it holds.
std::vector<WorktreeFactsGroup> WorktreeFacts::runs(const GitWorktree& worktree, const WorktreeLookups& lookups,
                                                    Timestamp now) {
    std::vector<WorktreeFactsGroup> groups;
    if (worktree.base) {
        // A known base wins over the head. A worktree with a branch but no base gets no origin
        // group.
        groups.push_back({{QStringLiteral("off "), Tone::Label}, {factsText(*worktree.base), Tone::Value}});
    } else if (!worktree.branch && worktree.head) {
        groups.push_back(
            {{QStringLiteral("detached at "), Tone::Label}, {factsShortHead(*worktree.head), Tone::Value}});
    }
    if (worktree.db) {
        const WorktreeDB& db = *worktree.db;
        const QString address = factsText(db.address());
        // A saved connection rules out the compose wording, however the address looks. That the
        // main checkout shares the database is said only when no connection is named.
        if (!lookups.connection && StatusDatabaseLook::looksLikeComposeService(db)) {
            groups.push_back(
                {{factsComposeAddress(db), Tone::Value}, {QStringLiteral(", no compose file for it"), Tone::Label}});
        } else if (!lookups.connection) {
            WorktreeFactsGroup group{{address, Tone::Value}};
            if (db.sameAsMain.value_or(false)) group.push_back({QStringLiteral(", as the main checkout"), Tone::Label});
            groups.push_back(std::move(group));
        } else {
            const bool production = lookups.connection->environment == DBEnvironment::Production;
            // In production the linking words turn to the danger tone as well, so the whole group
            // stands out and not just the names.
            const Tone named = production ? Tone::Danger : Tone::Value;
            const Tone words = production ? Tone::Danger : Tone::Label;
            groups.push_back({{address, named},
                              {QStringLiteral(", your connection "), words},
                              {factsText(lookups.connection->name), named}});
        }
    }
    if (worktree.lastChange) {
        WorktreeFactsGroup group{{QStringLiteral("last change "), Tone::Label}};
        factsAge(group, *worktree.lastChange, now);
        groups.push_back(std::move(group));
    }
    // Signals in other states add no group.
    if (worktree.signal && factsSaysSomething(*worktree.signal)) {
        const AgentSignal& signal = *worktree.signal;
        WorktreeFactsGroup group{{factsStateWord(signal) + QLatin1Char(' '), Tone::Label}};
        factsAge(group, signal.at, now);
        if (signal.text) {
            group.push_back({QStringLiteral(": "), Tone::Label});
            group.push_back({factsText(*signal.text), Tone::Value});
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// Runs are joined with nothing between them, so each must carry its own spaces and commas. The
// groups "off " + "main" and "last change " + "now" give "off main · last change now".
QString WorktreeFacts::plainText(const std::vector<WorktreeFactsGroup>& groups) {
    QString text;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i > 0) text += QStringLiteral(" \u00B7 ");
        for (const WorktreeFactsRun& run : groups[i]) text += run.text;
    }
    return text;
}

std::optional<QString> WorktreeFacts::databaseSentence(const GitWorktree& worktree, const WorktreeLookups& lookups) {
    if (!worktree.db) return std::nullopt;
    const WorktreeDB& db = *worktree.db;
    // Returns a finished sentence; the other cases build theirs in parts and get the full stop at
    // the end.
    if (!lookups.connection && StatusDatabaseLook::looksLikeComposeService(db))
        return QStringLiteral("Its .env names %1, a compose service this checkout has no compose file for.")
            .arg(factsComposeAddress(db));
    QString sentence = db.sameAsMain.value_or(false)
                           ? QStringLiteral("Its .env points at the same database as the main checkout, ")
                           : QStringLiteral("Its .env points at ");
    sentence += factsText(db.address());
    if (lookups.connection) {
        sentence += QStringLiteral(", your connection ") + factsText(lookups.connection->name);
        if (lookups.connection->environment == DBEnvironment::Production) sentence += QStringLiteral(" (production)");
    } else if (const auto neighbour = ConnectionMatch::firstOnSameServer(db.asConnection(), lookups.connections)) {
        sentence +=
            QStringLiteral(", not one of your connections: another database on the server of your connection ") +
            factsText(neighbour->name);
    } else {
        sentence += QStringLiteral(", not one of your connections");
    }
    return sentence + QLatin1Char('.');
}

// Lines run from where the worktree stands, through counts, last change, database and signal, to
// what a click does. The first and last are there for every worktree; the others need their facts.
QStringList WorktreeFacts::helpLines(const GitWorktree& worktree, const WorktreeLookups& lookups,
                                     const std::optional<GitStatus>& status, bool active, Timestamp now) {
    QStringList lines;
    // The branch reviews compare against, which may differ from `worktree.base`, the one it was
    // made from.
    const QString base = factsText(lookups.reviewBase);
    if (worktree.branch) {
        const QString branch = factsText(*worktree.branch);
        // Tested before the base, so the main checkout reads as such even if it has one.
        if (worktree.isMain) lines << QStringLiteral("The main checkout, on %1.").arg(branch);
        else if (worktree.base)
            lines << QStringLiteral("%1 off %2, the branch it was made from.").arg(branch, factsText(*worktree.base));
        else
            lines << QStringLiteral("%1: where it was made from is not known, it is reviewed against %2.")
                         .arg(branch, base);
    } else {
        lines << (worktree.head ? QStringLiteral("Detached at %1.").arg(factsShortHead(*worktree.head))
                                : QStringLiteral("Detached at no commit yet."));
    }

    QStringList pieces;
    if (worktree.ahead && *worktree.ahead >= 1)
        pieces << factsCount(*worktree.ahead, "1 commit ahead", " commits ahead");
    // Both numbers must be known, but one may be zero: 0 added and 4 deleted still shows. The base
    // is filled in last, so a percent sign in its name is not taken for a place to fill.
    if (worktree.additions && worktree.deletions && *worktree.additions + *worktree.deletions >= 1)
        pieces << QStringLiteral("+%1 \u2212%2 against %3").arg(*worktree.additions).arg(*worktree.deletions).arg(base);
    if (status && !status->entries.empty())
        pieces << factsCount(std::int64_t(status->entries.size()), "1 file uncommitted", " files uncommitted");
    QString counts = pieces.join(QStringLiteral(", "));
    // The semicolon appears only after other counts. Two commits ahead, one uncommitted file and 4
    // of 7 reviewed give "2 commits ahead, 1 file uncommitted; 4 of 7 files reviewed."
    if (lookups.progress) {
        if (!counts.isEmpty()) counts += QStringLiteral("; ");
        counts += QStringLiteral("%1 of %2 files reviewed").arg(lookups.progress->viewed).arg(lookups.progress->total);
    }
    if (!counts.isEmpty()) lines << counts + QLatin1Char('.');

    if (worktree.lastChange)
        lines << QStringLiteral("Last change %1 (a guess from the files' dates).")
                     .arg(factsRelative(*worktree.lastChange, now));
    if (const auto sentence = databaseSentence(worktree, lookups)) lines << *sentence;
    if (worktree.signal && factsSaysSomething(*worktree.signal)) {
        const AgentSignal& signal = *worktree.signal;
        QString said =
            QStringLiteral("Said ") + factsStateWord(signal) + QLatin1Char(' ') + factsRelative(signal.at, now);
        if (signal.text) said += QStringLiteral(": ") + factsText(*signal.text);
        // The note follows from the `unseen` lookup alone; the signal's own time is not compared
        // here.
        if (!lookups.unseen) said += QStringLiteral(" (reviewed since)");
        lines << said;
    }

    const QString key = KeyText::command("go.search");
    // With no key text for the command, the plain word "search" stands in the sentence.
    const QString follow = key.isEmpty() ? QStringLiteral("search") : key;
    QString click = QStringLiteral("Click to review what it changed against %1. ").arg(base);
    // The active worktree is tested first, so an agent's worktree that is already active is not
    // told how to become so.
    if (active) click += QStringLiteral("Files, %1 and changes follow this worktree.").arg(follow);
    else if (worktree.isAgent) click += QStringLiteral("Work in This Worktree is in the menu.");
    else
        click +=
            QStringLiteral("Work Here (on hover, or in the menu) makes files, %1 and changes follow it.").arg(follow);
    lines << click;
    return lines;
}

}  // namespace tolvan::ui

// Mixes the tone into the text's hash, so the same words in different tones tend to get different
// values.
std::size_t std::hash<tolvan::ui::WorktreeFactsRun>::operator()(const tolvan::ui::WorktreeFactsRun& v) const noexcept {
    return qHash(v.text) ^ (std::size_t(v.tone) * 0x9e3779b9u);
}
