/*
 * Checks how a card's last statement is exported to a file: the client writes to a hidden file in
 * the target's folder, which takes the target's name only after the export succeeded.
 * QueryExportCard has already run a query and owns a temporary folder, queryExportScript plays the
 * client's write, and the tests compare the returned note with what is left in the folder. A
 * target that already exists as a regular file raises a question first, and nothing is sent until
 * confirm() gets that question back. The outer optional of a Note tells a task that has not
 * answered from one that answered without a text.
 */
#include <cstring>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TolvanCore/export/ExportRequest.h"
#include "TolvanCore/export/ExportStats.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "tests/TolvanUI/models/query/QueryCardFixture.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeCall;
using Note = std::optional<std::optional<QString>>;  // outer: the export answered

// 22 bytes, 10 for the header line and 6 for each row; the notes expected below quote this size.
constexpr const char* kQueryExportCsv = "id,status\n1,new\n2,new\n";

QString queryExportRead(const QString& path) {
    QFile file(path);
    // A missing file gives a text of its own, so it cannot be mistaken for an empty one.
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

void queryExportWrite(const QString& path, const char* text) {
    QFile file(path);
    // A failed ASSERT only leaves this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The box's export as the client does it: the rows go into the file it is
// given; with `failAfter`, the write stops part way with "disk full".
void queryExportScript(QueryCard& card, std::optional<std::int64_t> rows, bool failAfter = false) {
    // The lambda runs later, when the export calls the client, so it captures both settings by
    // value.
    card.client->respondAlways("exportResult", [rows, failAfter](const FakeCall& call) {
        const QString path = QString::fromStdString(call.args.at(2).get<std::string>());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw APIError("io", "cannot open");
        if (failAfter) {
            // Six of the 22 bytes are written before the failure. The partial file stays on disk,
            // and removing it is left to the export under test.
            file.write("id,sta");
            throw APIError("io", "disk full");
        }
        file.write(kQueryExportCsv);
        // The row count is passed through as given and need not match the text, so a case can
        // report 1,234 rows for this short file. The file is closed as the lambda returns, before
        // the export sees the answer.
        return ExportStats{static_cast<std::int64_t>(std::strlen(kQueryExportCsv)), rows};
    });
}

struct QueryExportCard : QueryCard {
    QTemporaryDir dir;
    QueryExportCard() {
        // The answer must be queued before run() is called. The run has one parameter and a row
        // cap of 100,000; an export repeats the statement and the parameter but not the cap.
        client->answer("query", queryPage(Uuid::random(), 0, 2, 2, queryComplete(2)));
        auto running =
            model->runs().run("select * from orders", std::vector<std::optional<std::string>>{std::string("7")},
                              100'000, WriteRun{}, false);
        drain();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The files in the folder, hidden ones too.
    QStringList files() const {
        // The Hidden filter makes a leftover partial file show up, and System is needed to list a
        // link whose target does not exist.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // Use this only when the export can finish within drain(). With a deferred answer the task
    // would write to "out" after this function has returned, so tests that defer keep a Note and a
    // task of their own.
    Note exportTo(const QString& target, ExportFormat format = ExportFormat::Csv) {
        Note out;
        // The lambda captures nothing: parameters are kept in the coroutine's frame, captures are
        // not. The path is therefore passed by value.
        auto task = [](QueryCardModel& m, Note& into, ExportFormat f, QString p) -> QCoro::Task<> {
            into = co_await m.exports().exportResult(f, std::move(p));
        };
        auto running = task(*model, out, format, target);
        drain();
        return out;
    }
};

TEST(QueryCardExport, BeforeAnyRunNothingIsSent) {
    QueryCard card;
    QTemporaryDir dir;
    Note out;
    auto task = [](QueryCardModel& m, Note& into, QString p) -> QCoro::Task<> {
        into = co_await m.exports().exportResult(ExportFormat::Csv, std::move(p));
    };
    auto running = task(*card.model, out, dir.filePath(QStringLiteral("out.csv")));
    card.drain();
    // The export answers with a text at once, without a call to the client and without being
    // marked as running.
    EXPECT_EQ(out, Note(QStringLiteral("Run the query first.")));
    EXPECT_EQ(card.client->callCount("exportResult"), 0u);
    EXPECT_EQ(card.model->exports().exporting(), std::nullopt);
}

TEST(QueryCardExport, TheWholeResultGoesIntoANewFileThroughAHiddenFileBesideIt) {
    const struct Case {
        const char* name;
        // Without a count the note leaves the rows out and gives the bytes alone.
        std::optional<std::int64_t> rows;
        const char* note;
    } cases[] = {
        {"rows counted", 1234, "Exported 1,234 rows, 22 bytes to out.csv."},
        {"only bytes seen", std::nullopt, "Exported 22 bytes to out.csv."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryExportCard card;
        queryExportScript(card, c.rows);
        // Holding the answer back makes the state in the middle of an export visible: the format
        // is set and the target does not exist yet.
        card.client->deferNext("exportResult");
        Note out;
        auto task = [](QueryCardModel& m, Note& into, QString p) -> QCoro::Task<> {
            into = co_await m.exports().exportResult(ExportFormat::Json, std::move(p));
        };
        auto running = task(*card.model, out, card.path("out.csv"));
        card.drain();
        EXPECT_EQ(card.model->exports().exporting(), std::optional(ExportFormat::Json));
        // The box writes beside the target, never into it.
        const auto calls = card.client->calls("exportResult");
        ASSERT_EQ(calls.size(), 1u);
        const QString written = QString::fromStdString(calls[0].args.at(2).get<std::string>());
        EXPECT_NE(written, card.path("out.csv"));
        EXPECT_EQ(QFileInfo(written).dir(), QDir(card.dir.path()));
        EXPECT_FALSE(QFile::exists(card.path("out.csv")));
        card.client->release("exportResult");
        card.drain();

        EXPECT_EQ(out, Note(QString::fromUtf8(c.note)));
        EXPECT_EQ(card.model->exports().exporting(), std::nullopt);
        // The text is CSV although JSON was asked for, because the scripted client writes the same
        // bytes for every format.
        EXPECT_EQ(queryExportRead(card.path("out.csv")), QString::fromUtf8(kQueryExportCsv));
        EXPECT_EQ(card.files(), QStringList{QStringLiteral("out.csv")});
        // The statement that ran, with its values and without its row cap.
        const auto request = calls[0].args.at(1).get<ExportRequest>();
        EXPECT_EQ(calls[0].args.at(0), "pg");
        EXPECT_EQ(request.sql, "select * from orders");
        EXPECT_EQ(request.format, ExportFormat::Json);
        EXPECT_EQ(request.params, (std::optional<std::vector<std::optional<std::string>>>{{std::string("7")}}));
    }
}

TEST(QueryCardExport, AnOverwriteWaitsForConfirmationAndAFailureLeavesTheOldFileWhole) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "fails part way" : "succeeds");
        QueryExportCard card;
        queryExportScript(card, 2, fails);
        queryExportWrite(card.path("out.csv"), "old contents\n");
        // The task has answered, but with no text: the question in asking() takes the place of a
        // note.
        EXPECT_EQ(card.exportTo(card.path("out.csv")), Note(std::optional<QString>()));
        ASSERT_TRUE(card.model->exports().asking());
        EXPECT_EQ(card.model->exports().asking()->path, card.path("out.csv"));
        EXPECT_EQ(card.client->callCount("exportResult"), 0u);
        EXPECT_EQ(card.model->exports().exporting(), std::nullopt);

        Note out;
        auto task = [](QueryCardModel& m, Note& into, QueryExport::Ask ask) -> QCoro::Task<> {
            into = co_await m.exports().confirm(std::move(ask));
        };
        // The question is copied out of the model here, since confirming clears it.
        auto running = task(*card.model, out, *card.model->exports().asking());
        card.drain();
        EXPECT_EQ(card.model->exports().asking(), std::nullopt);
        EXPECT_EQ(card.model->exports().exporting(), std::nullopt);
        if (fails) {
            EXPECT_EQ(out, Note(QStringLiteral("Export failed: disk full")));
            // The failed write only touched the file beside the target, so the old contents are
            // complete.
            EXPECT_EQ(queryExportRead(card.path("out.csv")), QStringLiteral("old contents\n"));
        } else {
            EXPECT_EQ(out, Note(QStringLiteral("Exported 2 rows, 22 bytes to out.csv.")));
            EXPECT_EQ(queryExportRead(card.path("out.csv")), QString::fromUtf8(kQueryExportCsv));
        }
        EXPECT_EQ(card.files(), QStringList{QStringLiteral("out.csv")});  // no partial file left
    }
}

TEST(QueryCardExport, AFailedExportToANewFileLeavesNoFile) {
    QueryExportCard card;
    queryExportScript(card, 2, true);
    EXPECT_EQ(card.exportTo(card.path("out.csv")), Note(QStringLiteral("Export failed: disk full")));
    // With no earlier file at the target, the folder must be empty again, hidden files included.
    EXPECT_TRUE(card.files().isEmpty());
    EXPECT_EQ(card.model->exports().exporting(), std::nullopt);
}

TEST(QueryCardExport, OnlyARegularFileIsReplacedAndAFileThatAppearedMeanwhileIsKept) {
    QueryExportCard card;
    queryExportScript(card, 2);
    ASSERT_TRUE(QDir(card.dir.path()).mkdir(QStringLiteral("folder")));
    // The link points to a file that does not exist. A check that follows links would take the
    // path for free, so the link itself has to be noticed.
    ASSERT_TRUE(QFile::link(card.path("elsewhere.csv"), card.path("link.csv")));
    EXPECT_EQ(card.exportTo(card.path("folder")), Note(QStringLiteral("Export failed: folder is not a regular file.")));
    EXPECT_EQ(card.exportTo(card.path("link.csv")),
              Note(QStringLiteral("Export failed: link.csv is not a regular file.")));
    EXPECT_EQ(card.client->callCount("exportResult"), 0u);
    EXPECT_EQ(card.model->exports().asking(), std::nullopt);

    // Another program writes the target while the box exports: it stays.
    card.client->deferNext("exportResult");
    Note out;
    auto task = [](QueryCardModel& m, Note& into, QString p) -> QCoro::Task<> {
        into = co_await m.exports().exportResult(ExportFormat::Csv, std::move(p));
    };
    auto running = task(*card.model, out, card.path("new.csv"));
    card.drain();
    queryExportWrite(card.path("new.csv"), "theirs\n");
    card.client->release("exportResult");
    card.drain();
    EXPECT_EQ(out, Note(QStringLiteral("Export failed: new.csv already exists.")));
    EXPECT_EQ(queryExportRead(card.path("new.csv")), QStringLiteral("theirs\n"));
    // "folder" is missing here because files() lists no directories. The export's own hidden file
    // is gone.
    EXPECT_EQ(card.files(), (QStringList{QStringLiteral("link.csv"), QStringLiteral("new.csv")}));
}

TEST(QueryCardExport, OneExportAtATimeALaterOneAnswersWithTheRunningOnesNote) {
    QueryExportCard card;
    queryExportScript(card, 2);
    card.client->deferNext("exportResult");
    Note first;
    Note second;
    auto task = [](QueryCardModel& m, Note& into, QString p) -> QCoro::Task<> {
        into = co_await m.exports().exportResult(ExportFormat::Csv, std::move(p));
    };
    auto one = task(*card.model, first, card.path("a.csv"));
    auto two = task(*card.model, second, card.path("b.csv"));
    card.drain();
    EXPECT_EQ(card.client->callCount("exportResult"), 1u);
    // The second task waits for the running export and sends nothing of its own.
    EXPECT_FALSE(second);
    card.client->release("exportResult");
    card.drain();
    EXPECT_EQ(first, Note(QStringLiteral("Exported 2 rows, 22 bytes to a.csv.")));
    // The second caller gets the note about a.csv although it asked for b.csv, and b.csv is never
    // written.
    EXPECT_EQ(second, first);
    EXPECT_EQ(card.client->callCount("exportResult"), 1u);
    EXPECT_EQ(card.files(), QStringList{QStringLiteral("a.csv")});
}

}  // namespace
}  // namespace tolvan::ui::testing
