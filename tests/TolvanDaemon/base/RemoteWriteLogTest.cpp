#include "TolvanDaemon/base/RemoteWriteLog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// Stands in for the Git write record: the log uses only its summary.
struct Write {
    std::string text;
    std::string summary() const { return text; }
    bool operator==(const Write&) const = default;
};

TEST(RemoteWriteLog, WritesOneSafeLinePerWrite) {
    const struct Case {
        const char* name;
        std::string summary;
        std::string line;
    } cases[] = {
        {"plain", "commit on app from iPad: done", "tolvand: write from another device: commit on app from iPad: done"},
        {"a token in a shell command is redacted",
         "shell curl -H 'Authorization: Bearer abcdefgh12345' on app from iPad: done",
         "tolvand: write from another device: shell curl -H 'Authorization: Bearer [redacted]' on app from iPad: "
         "done"},
        {"a line break cannot forge a line", "commit on app from x\ntolvand: y: done",
         "tolvand: write from another device: commit on app from x tolvand: y: done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        BasicRemoteWriteLog<Write> log([&](std::string_view line) { lines.emplace_back(line); });
        log.record(Write{c.summary});
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        EXPECT_EQ(log.entries(), std::vector<Write>{Write{c.summary}});  // kept unchanged
    }
}

TEST(RemoteWriteLog, KeepsTheNewest200AndTellsLaterObservers) {
    std::vector<std::string> lines;
    BasicRemoteWriteLog<Write> log([&](std::string_view line) { lines.emplace_back(line); });
    for (int i = 0; i < 5; ++i) log.record(Write{"early " + std::to_string(i)});
    std::vector<std::string> observed;
    log.observe([&](const Write& w) { observed.push_back(w.text); });
    for (int i = 0; i < 200; ++i) log.record(Write{"late " + std::to_string(i)});

    const std::vector<Write> entries = log.entries();
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_EQ(entries.front().text, "late 199");
    EXPECT_EQ(entries.back().text, "late 0");
    EXPECT_EQ(observed.size(), 200u);
    EXPECT_EQ(observed.front(), "late 0");
    EXPECT_EQ(lines.size(), 205u);
}

}  // namespace
}  // namespace tolvan
