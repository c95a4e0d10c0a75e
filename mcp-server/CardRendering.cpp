// The text block of one card, in the overview (read_workspace) or in full
// (read_card), and a sql card's saved result.

#include "TolvanCore/git/CommitHash.h"
#include "TolvanCore/git/GitFileChange.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/text/Redaction.h"
#include "TolvanCore/text/UnicodeText.h"
#include "mcp-server/MCPLimits.h"
#include "mcp-server/TextGuards.h"
#include "mcp-server/WorkspaceTools.h"

namespace tolvan {

namespace {

using namespace TextGuards;

std::string_view cardFileStatus(GitFileChange::Status status) {
    switch (status) {
        case GitFileChange::Status::Added: return "added";
        case GitFileChange::Status::Modified: return "modified";
        case GitFileChange::Status::Deleted: return "deleted";
        case GitFileChange::Status::Renamed: return "renamed";
        case GitFileChange::Status::Copied: return "copied";
        case GitFileChange::Status::TypeChanged: return "typeChanged";
    }
    return "modified";
}

std::string cardRefSide(const std::string& ref) {
    if (ref == "WORKTREE") return "working tree";
    if (ref == "INDEX") return "staged";
    return ref;
}

// A run's state in words, as the shell card shows it.
std::string cardRunSummary(const ShellStatus& status) {
    switch (status.state) {
        case ShellState::Running: return "running";
        case ShellState::Exited:
            if (status.exitCode) return "exit " + std::to_string(*status.exitCode);
            if (status.signal) return "killed (signal " + std::to_string(*status.signal) + ")";
            return "ended";
        case ShellState::Cancelled: return "cancelled";
        case ShellState::TimedOut: return "timed out after " + std::to_string(status.timeout) + " s";
        case ShellState::Failed: return status.message.value_or("did not start");
        case ShellState::Lost: return "lost: the box restarted or the run was dropped";
    }
    return "lost: the box restarted or the run was dropped";
}

std::string cardFilterOp(Filter::Op op) { return std::string(rawText(op)); }

}  // namespace

std::string WorkspaceTools::renderCard(const Card& card, std::size_t position, const Investigation& workspace,
                                       const std::vector<ConnectionName>& names, std::int64_t maxRows,
                                       std::int64_t rowOffset, bool full) {
    std::string block = "\n## card " + std::to_string(position + 1) + " \u00b7 " +
                        std::string(kindName(card.body.kind())) + (card.flagged ? " \u00b7 flagged" : "") + "\n";
    block += "id: " + card.id.text() + ", created " + secondsDate(card.createdAt.millisSinceEpoch) + "\n";
    if (card.origin) {
        std::optional<std::size_t> from;
        for (std::size_t k = 0; k < workspace.cards.size() && !from; ++k)
            if (workspace.cards[k].id == card.origin->card) from = k;
        if (from)
            block += "opened from: card " + std::to_string(*from + 1) + ", " + quoted(card.origin->label, 200) + "\n";
        else
            block += "opened from: " + quoted(card.origin->label, 200) + " (that card is no longer in the workspace)\n";
    }

    if (const auto* note = card.body.as<CardBody::Note>()) {
        const auto [kept, cutNote] =
            cut(Redaction::redact(note->text), full ? MCPLimits::textFull : MCPLimits::textShort);
        block += userData(kept) + "\n";
        if (cutNote) block += "[" + *cutNote + (full ? "" : ", read_card for all of it") + "]\n";
    } else if (const auto* sql = card.body.as<CardBody::Sql>()) {
        block += "connection: " + labelOf(sql->connection, names) + "\n";
        const auto [kept, cutNote] =
            cut(Redaction::redact(sql->query), full ? MCPLimits::textFull : MCPLimits::sqlShort);
        block += "query:\n" + userData(kept) + "\n";
        if (cutNote) block += "[" + *cutNote + "]\n";
        if (sql->result)
            block += renderSavedResult(*sql->result, maxRows, rowOffset,
                                       full ? MCPLimits::valueFull : MCPLimits::valueShort, !full);
        else block += "no saved result (not run yet, or run before results were kept)\n";
    } else if (const auto* diff = card.body.as<CardBody::Diff>()) {
        block += renderDiff(*diff, full);
    } else if (const auto* file = card.body.as<CardBody::File>()) {
        block += "file: " + file->root + ":" + file->path +
                 " (a file root of the box; the card reads the file again when opened)\n";
        if (file->draft) {
            const std::string& text = file->draft->text;
            const auto lines = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
            block += "unsaved draft: " + plural(lines, "line") + ", " + std::to_string(text.size()) +
                     " bytes, not shared here (a draft can hold anything, an .env included)\n";
        }
    } else if (const auto* table = card.body.as<CardBody::Table>()) {
        block += "connection: " + labelOf(table->connection, names) + "\n";
        block += "table: " + table->schema + "." + table->table + "\n";
        if (!table->filters.empty()) {
            std::string lines;
            for (const Filter& filter : table->filters) {
                std::string values;
                for (const std::string& value : filter.values) values += (values.empty() ? "" : ", ") + value;
                lines += (lines.empty() ? "" : "\n") + filter.column + " " + cardFilterOp(filter.op) + " " + values;
            }
            block += "filters:\n" + userData(lines) + "\n";
        }
        if (table->sort)
            block += "sort: " + table->sort->column + " " + (table->sort->descending ? "desc" : "asc") + "\n";
        block += "rows: not kept in the workspace (the app loads them when the card is opened)\n";
    } else if (const auto* log = card.body.as<CardBody::Log>()) {
        block += "repo: " + log->repo + "\nref: " + log->ref + "\n";
        if (log->path) block += "path: " + *log->path + "\n";
        if (log->q && !log->q->empty()) block += "search: " + quoted(*log->q, 200) + "\n";
        block += "commits: not kept in the workspace (the app runs the log when the card is opened)\n";
    } else if (const auto* shell = card.body.as<CardBody::Shell>()) {
        block += "root: " + shell->root + " (a root of the box)\n";
        block +=
            "working directory: " + (shell->dir ? *shell->dir + ", a folder of the root" : std::string("the root")) +
            "\n";
        if (shell->service)
            block += "runs in: the docker compose service " + quoted(*shell->service, 200) +
                     " (docker compose exec, the folder mapped through its mounts)\n";
        block += "command (the user's login shell, -lc):\n" + userData(shell->command) + "\n";
        if (shell->edit)
            block += "command last changed on " + quoted(shell->edit->device, 200) + ", " +
                     secondsDate(shell->edit->at.millisSinceEpoch) + "\n";
        if (shell->runs.empty()) block += "not run yet\n";
        const std::size_t runCount = shell->runs.size();
        for (std::size_t i = 0; i < runCount; ++i) {
            const ShellRun& run = shell->runs[i];
            block += "run " + std::to_string(i + 1) + " of " + std::to_string(runCount) +
                     (i == 0 ? " (the newest)" : "") + ": " + cardRunSummary(run.status) + ", " +
                     (run.status.durationMs ? std::to_string(*run.status.durationMs) + " ms" : std::string("?")) +
                     ", started " + secondsDate(run.status.startedAt.millisSinceEpoch);
            if (run.output.cutLines >= 1)
                block += ", " + std::to_string(run.output.cutLines) + " lines cut in the middle";
            block += "\n";
            if (i != 0 && !full) continue;
            const std::vector<ShellLine> lines = run.output.lines();
            const std::size_t keep = std::min<std::size_t>(lines.size(), full ? 400 : 40);
            std::string output;
            for (std::size_t k = lines.size() - keep; k < lines.size(); ++k)
                output +=
                    (k == lines.size() - keep ? "" : "\n") + std::string(lines[k].err ? "! " : "  ") + lines[k].text;
            const auto [kept, cutNote] =
                cut(Redaction::redact(output), full ? MCPLimits::textFull : MCPLimits::textShort);
            block += "output, the last " + std::to_string(keep) + " of " + std::to_string(lines.size()) +
                     " kept lines (\"! \" = stderr):\n" + userData(kept) + "\n";
            if (cutNote) block += "[" + *cutNote + "]\n";
        }
    }
    return block;
}

std::string WorkspaceTools::renderDiff(const CardBody::Diff& diff, bool full) {
    const bool twoDot = diff.from == diff.to + "^" && isCommitHash(diff.to);
    std::string block = "repo: " + diff.repo + "\nrange: " + cardSummary(CardBody{diff}) + " (";
    block += twoDot ? std::string("a plain two-dot diff")
                    : "merge base, like a pull request: what " + cardRefSide(diff.to) + " brings into " +
                          cardRefSide(diff.from);
    block += ")\n";
    if (!diff.viewed.empty())
        block += "reviewed (ticked off): " + plural(static_cast<std::int64_t>(diff.viewed.size()), "file") + "\n";
    if (diff.message && !diff.message->empty())
        block += "commit message being typed:\n" + userData(*diff.message) + "\n";
    try {
        const GitDiffSummary summary = reader_.diffFiles(diff.repo, diff.from, diff.to, !twoDot);
        block += "files now (" + std::to_string(summary.files.size()) + ", +" + std::to_string(summary.additions()) +
                 " -" + std::to_string(summary.deletions()) + ", " + std::string(firstGraphemes(summary.base, 10)) +
                 ".." + std::string(firstGraphemes(summary.head, 10)) + "):\n";
        const std::size_t limit = full ? MCPLimits::diffFilesFull : MCPLimits::diffFilesShort;
        const std::size_t shown = std::min(limit, summary.files.size());
        for (std::size_t i = 0; i < shown; ++i) {
            const GitFileChange& file = summary.files[i];
            block += "  " + std::string(cardFileStatus(file.status)) + " " + file.path;
            if (file.oldPath) block += " (from " + *file.oldPath + ")";
            if (!file.additions) block += " binary";
            else block += " +" + std::to_string(*file.additions) + " -" + std::to_string(file.deletions.value_or(0));
            if (file.untracked) block += " untracked";
            if (std::find(diff.viewed.begin(), diff.viewed.end(), file.path) != diff.viewed.end())
                block += " \u2713 reviewed";
            block += "\n";
        }
        if (summary.files.size() > shown)
            block += "  [cut: " + std::to_string(summary.files.size() - shown) + " more files" +
                     (full ? "" : ", read_card for up to " + std::to_string(MCPLimits::diffFilesFull)) + "]\n";
    } catch (const std::exception& failure) {
        block += "files: could not be read now (" + describeBoxError(failure) + ")\n";
        if (!diff.viewed.empty()) {
            std::string paths;
            for (std::size_t i = 0; i < diff.viewed.size() && i < 50; ++i)
                paths += (i == 0 ? "" : "\n") + std::string("  ") + diff.viewed[i];
            block += "reviewed files:\n" + paths + "\n";
        }
    }
    return block;
}

std::string WorkspaceTools::renderSavedResult(const QueryResult& result, std::int64_t maxRows, std::int64_t rowOffset,
                                              std::int64_t cellLimit, bool shortForm) {
    const auto rowCount = static_cast<std::int64_t>(result.rows.size());
    std::string text = "last result, saved " + secondsDate(result.ranAt.millisSinceEpoch) + " (" +
                       std::to_string(result.durationMs) + " ms, a snapshot: the db may differ now): " +
                       plural(static_cast<std::int64_t>(result.columns.size()), "column") + ", " +
                       plural(rowCount, "row") + "\n";
    text += renderColumns(result.columns);
    if (rowCount == 0 || maxRows <= 0) return text;
    const std::int64_t start = std::min(rowCount, rowOffset);
    const std::int64_t end = std::min(start + maxRows, rowCount);
    if (start >= end) return text + "no rows from " + std::to_string(rowOffset) + " on\n";
    text += "rows " + std::to_string(start + 1) + "-" + std::to_string(end) + " of " + std::to_string(rowCount) + ":\n";
    text += renderRows(result.columns, result.rows, static_cast<std::size_t>(start), static_cast<std::size_t>(end),
                       cellLimit);
    if (end < rowCount)
        text += "[cut: rows " + std::to_string(end + 1) + "-" + std::to_string(rowCount) + " not shown" +
                (shortForm ? std::string(", read_card with row_offset for more")
                           : ", ask again with row_offset " + std::to_string(end)) +
                "]\n";
    return text;
}

}  // namespace tolvan
