/*
 * Checks how file reads for one site are queued, shared, cancelled and answered, using a fake
 * client that can hold its replies back. A request either joins an open read of the same path,
 * starts a new one or waits for a free slot, and its callback records the answer under the path.
 * Releasing a held reply and draining is what moves the queue forward.
 */
#include "TolvanUI/models/readers/FileSchemeReads.h"

#include <memory>

#include <gtest/gtest.h>

#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/client/FakeFilesClient.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::FakeFailure;
using tolvan::testing::FakeFilesClient;

struct SchemeReadsRig {
    ManualClock clock;
    std::shared_ptr<FakeFilesClient> fake = std::make_shared<FakeFilesClient>();
    std::unique_ptr<FileSchemeReads> reads =
        std::make_unique<FileSchemeReads>(testing::TestClientExecutor::calls<TolvanFilesClient>(fake, clock), "site");
    // A path gets an entry when its first answer arrives, so a missing key means that nobody was
    // answered. Looking a path up with [] would add one.
    std::map<QString, std::vector<FileSchemeReads::Answer>> answers;

    // Returns the ticket that cancel() takes.
    std::uint64_t read(const QString& path) {
        return reads->read(path, [this, path](const FileSchemeReads::Answer& a) { answers[path].push_back(a); });
    }
    std::vector<std::string> readPaths() const {
        std::vector<std::string> paths;
        for (const auto& call : fake->calls("rawFile")) paths.push_back(call.args[1].get<std::string>());
        return paths;
    }
};

TEST(FileSchemeReads, AtMostEightReadsAreInFlight) {
    SchemeReadsRig rig;
    rig.fake->answerAlways("rawFile", std::string("bytes"));
    // Covers all ten calls, including the two sent later, so no read finishes before the test
    // releases it.
    rig.fake->deferNext("rawFile", 10);
    for (int i = 0; i < 10; ++i) rig.read(QStringLiteral("img/%1.png").arg(i));
    EXPECT_EQ(rig.fake->callCount("rawFile"), 8u);
    EXPECT_EQ(rig.reads->inFlight(), 8);
    EXPECT_EQ(rig.reads->waiting(), 2);

    ASSERT_TRUE(rig.fake->release("rawFile"));
    ManualClock::drain();
    EXPECT_EQ(rig.answers[QStringLiteral("img/0.png")].size(), 1u);
    EXPECT_EQ(rig.fake->callCount("rawFile"), 9u) << "a finished read lets the next one start";
    EXPECT_EQ(rig.readPaths().back(), "img/8.png") << "in the order asked";

    // Two rounds are needed: the first finishes the eight open reads, which lets img/9.png start,
    // and that read is held back in turn until the second.
    rig.fake->releaseAll();
    ManualClock::drain();
    rig.fake->releaseAll();
    ManualClock::drain();
    EXPECT_EQ(rig.fake->callCount("rawFile"), 10u);
    EXPECT_EQ(rig.answers.size(), 10u);
    EXPECT_EQ(rig.reads->inFlight(), 0);
    for (const auto& call : rig.fake->calls("rawFile")) EXPECT_EQ(call.args[0], "site");
}

TEST(FileSchemeReads, RequestsForOnePathShareOneRead) {
    SchemeReadsRig rig;
    rig.fake->answerAlways("rawFile", std::string("css"));
    // Keeps the first read open so that the second request finds it and joins.
    rig.fake->deferNext("rawFile");
    rig.read(QStringLiteral("style.css"));
    rig.read(QStringLiteral("style.css"));
    EXPECT_EQ(rig.fake->callCount("rawFile"), 1u);
    rig.fake->releaseAll();
    ManualClock::drain();
    ASSERT_EQ(rig.answers[QStringLiteral("style.css")].size(), 2u);
    EXPECT_EQ(*rig.answers[QStringLiteral("style.css")][1], "css");
    // Once answered, a later request reads again (the file may have changed).
    rig.read(QStringLiteral("style.css"));
    ManualClock::drain();
    EXPECT_EQ(rig.fake->callCount("rawFile"), 2u);
}

TEST(FileSchemeReads, CancelledRequestsGetNoAnswer) {
    SchemeReadsRig rig;
    rig.fake->answerAlways("rawFile", std::string("x"));
    rig.fake->deferNext("rawFile", 9);
    std::vector<std::uint64_t> tickets;
    // f0 to f7 fill the eight slots and f8 waits.
    for (int i = 0; i < 9; ++i) tickets.push_back(rig.read(QStringLiteral("f%1").arg(i)));
    rig.reads->cancel(tickets[8]);  // still waiting: never sent
    rig.reads->cancel(tickets[0]);  // in flight: runs out, answers nobody
    rig.fake->releaseAll();
    ManualClock::drain();
    // Slots came free after the cancel, yet f8 was not sent. Of nine requests two were cancelled,
    // which leaves seven answers.
    EXPECT_EQ(rig.fake->callCount("rawFile"), 8u);
    EXPECT_FALSE(rig.answers.contains(QStringLiteral("f0")));
    EXPECT_FALSE(rig.answers.contains(QStringLiteral("f8")));
    EXPECT_EQ(rig.answers.size(), 7u);
}

TEST(FileSchemeReads, FailuresAnswerWithTheBoxError) {
    SchemeReadsRig rig;
    // A failed read still answers its caller once, with an error in place of the bytes.
    rig.fake->fail("rawFile", FakeFailure::NotFound);
    rig.read(QStringLiteral("missing.png"));
    ManualClock::drain();
    ASSERT_EQ(rig.answers[QStringLiteral("missing.png")].size(), 1u);
    ASSERT_FALSE(rig.answers[QStringLiteral("missing.png")][0].has_value());
    EXPECT_EQ(rig.answers[QStringLiteral("missing.png")][0].error().code, "not_found");
}

TEST(FileSchemeReads, NothingIsAnsweredOnceTheReadsAreGone) {
    SchemeReadsRig rig;
    rig.fake->answerAlways("rawFile", std::string("x"));
    rig.fake->deferNext("rawFile", 9);
    for (int i = 0; i < 9; ++i) rig.read(QStringLiteral("f%1").arg(i));
    // Destroys the reads with eight in flight and one waiting. The rig and its answers outlive
    // them, so a late callback would show up in the map.
    rig.reads.reset();
    rig.fake->releaseAll();
    ManualClock::drain();
    EXPECT_TRUE(rig.answers.empty());
    EXPECT_EQ(rig.fake->callCount("rawFile"), 8u) << "the waiting one was never sent";
}

}  // namespace
}  // namespace tolvan::ui
