/*
 * Runs the investigation store against a real temporary folder, with a clock, a file system and a
 * log that the tests control. Most tests put the store in a known state, change a file behind its
 * back or make an operation fail, then compare three views: what the call returned, what the store
 * answers next, and what lies on disk. Read counts from the file system show what came from
 * memory. The rules covered are revision checks on save, setting damaged files aside, cache
 * eviction, recent lists per project, and moving workspaces between projects.
 */
#include "TolvanDaemon/workspace/InvestigationStore.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/process/FileSizeSignal.h"
#include "tests/support/CorruptFiles.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using testing::FaultyFileSystem;
using Op = FaultyFileSystem::Op;

class InvestigationStoreTest : public ::testing::Test {
protected:
    // The store is built in the constructor's body, when the folder, clock, file system and log it
    // is given already exist.
    InvestigationStoreTest() { reopen(); }

    // Starts a store with empty caches on the same folder. The fake file system belongs to the
    // fixture, so its read counts and planned failures carry on across the call.
    void reopen() { store = std::make_unique<InvestigationStore>(dir.path(), clock, files, log.sink()); }

    std::filesystem::path fileOf(const Uuid& id) const { return dir / "investigations" / (id.text() + ".json"); }
    std::filesystem::path recentOf(const std::string& project) const { return dir / "recent" / (project + ".json"); }

    // Writes a workspace file behind the store's back, as another process would.
    void writeBehind(const Investigation& v) { writeFileAtomically(fileOf(v.id), encodeJson(v, true)); }
    // Reads past the fake file system, so it neither adds to the read counts nor meets planned
    // failures. The file must exist, since the optional is dereferenced unchecked.
    Investigation onDisk(const Uuid& id) const { return decodeJson<Investigation>(*readFileIfExists(fileOf(id))); }

    // Gives a workspace any starting revision. create() leaves the revision empty and save() would
    // count it up, so a value such as 5 has to be written straight to the file. The result equals
    // what is on disk.
    Investigation stored(std::optional<std::int64_t> revision, std::optional<std::string> project = "shop") {
        Investigation v = store->create(NewInvestigation{"t", project});
        v.revision = revision;
        writeBehind(v);
        return v;
    }

    // The id must be a valid UUID text, because the parse result is dereferenced without a check.
    static Card fileCard(const char* id, std::string root, std::string path, std::optional<FileDraft> draft) {
        return Card{.id = *Uuid::parse(id),
                    .body = CardBody{CardBody::File{std::move(root), std::move(path), std::move(draft)}}};
    }

    testing::TempDir dir;
    testing::FakeClock clock;
    FaultyFileSystem files;
    testing::LogLines log;
    // Declared last so that it is destroyed first, while the clock, file system and log it was
    // given still exist.
    std::unique_ptr<InvestigationStore> store;
};

// Passes when the call throws a DaemonError with this code. An empty message means the text is not
// compared, which suits errors whose wording comes from the system. An exception of another type
// is not caught here and fails the test by itself.
void expectInvestigationError(const std::function<void()>& call, ErrorCode code, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), code);
        if (!message.empty()) {
            EXPECT_EQ(e.message(), message);
        }
    }
}

TEST_F(InvestigationStoreTest, CreatesFoldersAndPrettySortedFiles) {
    EXPECT_TRUE(std::filesystem::is_directory(dir / "investigations"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "recent"));

    const Investigation created = store->create(NewInvestigation{"Slow orders", "shop"});
    EXPECT_EQ(created.createdAt, clock.now());
    EXPECT_EQ(created.updatedAt, clock.now());
    EXPECT_FALSE(created.revision || created.note || created.layout || created.worktrees);
    EXPECT_EQ(created.project, "shop");

    const std::string text = *readFileIfExists(fileOf(created.id));
    // Searching backwards from position 0 can match at the start alone, so this is a prefix check.
    // It pins the two-space indent and the sorted keys, with "cards" ahead of "createdAt".
    EXPECT_EQ(text.rfind("{\n  \"cards\": [],\n  \"createdAt\": ", 0), 0u) << text;
    EXPECT_EQ(onDisk(created.id), created);
    EXPECT_EQ(store->investigation(created.id), created);
}

// A missing revision counts as 0 on either side, and a save passes when both sides are equal,
// writing the stored number plus one. So 5 onto 5 writes 6, 0 onto none writes 1, and none onto 5
// is refused as 0 against 5.
TEST_F(InvestigationStoreTest, SaveChecksTheRevision) {
    const struct {
        const char* name;
        std::optional<std::int64_t> stored;
        std::optional<std::int64_t> sent;
        std::optional<std::int64_t> written;  // none: refused
        const char* message;
    } cases[] = {
        {"first save of a new workspace", std::nullopt, std::nullopt, 1, ""},
        {"zero onto none", std::nullopt, 0, 1, ""},
        {"current revision", 5, 5, 6, ""},
        {"outdated revision", 5, 3, std::nullopt, "changed on another device since revision 3, now 5"},
        {"revision from the future", std::nullopt, 2, std::nullopt,
         "changed on another device since revision 2, now 0"},
        // A copy without a revision was never saved; once the workspace was, it is outdated.
        {"no revision onto a saved workspace", 5, std::nullopt, std::nullopt,
         "changed on another device since revision 0, now 5"},
        {"no revision onto revision 0", 0, std::nullopt, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Investigation before = stored(c.stored);
        Investigation sent = before;
        sent.revision = c.sent;
        sent.note = "edited";
        // Moves time on after creation, so that an updatedAt equal to now can have come from the
        // save alone.
        clock.advance(1000);
        if (c.written) {
            const Investigation saved = store->save(sent);
            EXPECT_EQ(saved.revision, c.written);
            EXPECT_EQ(saved.updatedAt, clock.now());
            EXPECT_EQ(onDisk(before.id), saved);
        } else {
            expectInvestigationError([&] { store->save(sent); }, ErrorCode::Conflict, c.message);
            EXPECT_EQ(onDisk(before.id), before);  // nothing written
        }
    }
}

// Both copies carry revision 1. The first save moves the file to 2, so the second, still at 1, is
// refused and the first note survives.
TEST_F(InvestigationStoreTest, SecondSaveFromTheSameRevisionConflicts) {
    const Investigation base = store->save(store->create(NewInvestigation{"t", "shop"}));
    Investigation first = base;
    first.note = "first";
    Investigation second = base;
    second.note = "second";
    EXPECT_EQ(store->save(first).revision, 2);
    expectInvestigationError([&] { store->save(second); }, ErrorCode::Conflict,
                             "changed on another device since revision 1, now 2");
    EXPECT_EQ(store->investigation(base.id).note, "first");
}

// The stored createdAt wins over the one sent. A project left out of the sent copy falls back to
// the stored one, while a project that is present replaces it.
TEST_F(InvestigationStoreTest, SaveKeepsCreatedAtAndTheStoredProject) {
    const Investigation created = store->create(NewInvestigation{"t", "shop"});
    Investigation sent = created;
    sent.createdAt = Timestamp{1};
    sent.project.reset();
    sent.title = "renamed";
    clock.advance(5000);
    const Investigation saved = store->save(sent);
    EXPECT_EQ(saved.createdAt, created.createdAt);
    EXPECT_EQ(saved.project, "shop");
    EXPECT_EQ(saved.title, "renamed");
    EXPECT_EQ(saved.updatedAt, clock.now());

    // Continues from the saved copy because its revision is the current one; the older copy would
    // be refused as a conflict.
    sent = saved;
    sent.project = "other";
    EXPECT_EQ(store->save(sent).project, "other");
}

// The id is parsed from lower case, but messages and file names use the upper-case text. Saving an
// unknown id is refused too and must not create its file, or a deleted workspace would come back.
TEST_F(InvestigationStoreTest, UnknownIdsAreNotFound) {
    const Uuid id = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    const std::string message = "no investigation E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    expectInvestigationError([&] { store->investigation(id); }, ErrorCode::NotFound, message);
    expectInvestigationError([&] { store->deleteInvestigation(id); }, ErrorCode::NotFound, message);
    expectInvestigationError([&] { store->save(Investigation::make(id, "t", Timestamp{})); }, ErrorCode::NotFound,
                             message);
    EXPECT_FALSE(std::filesystem::exists(fileOf(id)));
}

// For a file card under a locked root the sent draft is ignored. The stored draft is kept if the
// stored card with the same id is a file card on the same path; otherwise the card ends up with no
// draft. Here a keeps "stored a", b, c and the new card get none, and d, under a root that is not
// locked, takes "sent d".
TEST_F(InvestigationStoreTest, LockedRootsKeepTheStoredDrafts) {
    const char* a = "11111111-1111-4111-8111-111111111111";
    const char* b = "22222222-2222-4222-8222-222222222222";
    const char* c = "33333333-3333-4333-8333-333333333333";
    const char* d = "44444444-4444-4444-8444-444444444444";
    Investigation base = store->create(NewInvestigation{"t", "shop"});
    base.cards = {
        fileCard(a, "locked", "x.c", FileDraft{"stored a"}),
        fileCard(b, "locked", "y.c", FileDraft{"stored b"}),
        Card{.id = *Uuid::parse(c), .body = CardBody{CardBody::Note{"note"}}},
        fileCard(d, "open", "z.c", FileDraft{"stored d"}),
    };
    // Saved without locked roots so that the drafts under "locked" get into the file at all.
    base = store->save(base);

    Investigation sent = base;
    sent.cards = {
        fileCard(a, "locked", "x.c", std::nullopt),             // unchanged card, draft cleared
        fileCard(b, "locked", "other.c", FileDraft{"sent b"}),  // twin has another path
        fileCard(c, "locked", "n.c", FileDraft{"sent c"}),      // twin is another kind
        fileCard(d, "open", "z.c", FileDraft{"sent d"}),        // root not locked
        fileCard("55555555-5555-4555-8555-555555555555", "locked", "new.c", FileDraft{"sent e"}),  // new card
    };
    const Investigation saved = store->save(sent, {"locked"});
    // Every card sent above is a file card, so the pointer taken here is there for each index.
    const auto draftOf = [&](std::size_t i) { return saved.cards[i].body.as<CardBody::File>()->draft; };
    EXPECT_EQ(draftOf(0), FileDraft{"stored a"});
    EXPECT_FALSE(draftOf(1));
    EXPECT_FALSE(draftOf(2));
    EXPECT_EQ(draftOf(3), FileDraft{"sent d"});
    EXPECT_FALSE(draftOf(4));
    EXPECT_EQ(onDisk(base.id), saved);

    // Without locked roots the caller's drafts are taken as sent.
    Investigation free = saved;
    free.cards[0].body.as<CardBody::File>()->draft.reset();
    EXPECT_FALSE(store->save(free).cards[0].body.as<CardBody::File>()->draft);
}

// Neither a cached workspace nor its cached summary may outlive a change to the file. An edit made
// elsewhere shows up in both, and a removed file leaves the list and loads as not found.
TEST_F(InvestigationStoreTest, FilesChangedBehindItsBackAreReadAgain) {
    Investigation v = store->create(NewInvestigation{"t", "shop"});
    v.title = "edited elsewhere";
    writeBehind(v);
    EXPECT_EQ(store->investigation(v.id).title, "edited elsewhere");
    EXPECT_EQ(store->summaries().at(0).title, "edited elsewhere");

    std::filesystem::remove(fileOf(v.id));
    EXPECT_TRUE(store->summaries().empty());
    expectInvestigationError([&] { store->investigation(v.id); }, ErrorCode::NotFound,
                             "no investigation " + v.id.text());
}

// Each kind of damage is met first by a listing, a load or a save, because each of these must set
// the file aside by itself. The caller sees the workspace as not found, and the damaged bytes stay
// under a new name.
TEST_F(InvestigationStoreTest, CorruptWorkspacesAreSetAsideAtTheirFirstRead) {
    const Investigation good = store->create(NewInvestigation{"good", "shop"});
    // This is valid JSON whose one card has nothing but an id, so parsing succeeds and the failure
    // comes from decoding the record.
    Json badCard = encodeJsonValue(good);
    badCard["cards"] = Json::array({Json::object({{"id", "x"}})});
    auto cases = testing::corruptCases(encodeJson(good, true));
    cases.push_back({"a card that does not decode", badCard.dump()});
    const std::map<std::string, std::function<void(const Uuid&)>> readers = {
        {"listing", [&](const Uuid&) { EXPECT_EQ(store->summaries().size(), 1u); }},
        {"loading",
         [&](const Uuid& id) {
             expectInvestigationError([&] { store->investigation(id); }, ErrorCode::NotFound,
                                      "no investigation " + id.text());
         }},
        {"saving",
         [&](const Uuid& id) {
             // What is sent is sound; only its id points at the damaged file. The save has to look
             // at the stored workspace first, so it ends as not found and does not write over the
             // damage.
             Investigation sent = good;
             sent.id = id;
             expectInvestigationError([&] { store->save(sent); }, ErrorCode::NotFound, "no investigation " + id.text());
         }},
    };
    for (const auto& damage : cases) {
        for (const auto& [reader, read] : readers) {
            SCOPED_TRACE(std::string(damage.name) + ", first read by " + reader);
            // Emptied for each pair, so that the counts below belong to this damage and this
            // reader.
            log.clear();
            const Uuid bad = Uuid::random();
            // The first file set aside ends in ".json.corrupt" and the second in
            // ".json.corrupt-2".
            const auto aside = [&](int n) {
                return dir / "investigations" / (bad.text() + ".json.corrupt" + (n > 1 ? "-" + std::to_string(n) : ""));
            };
            testing::plantCorrupt(damage, fileOf(bad));
            read(bad);
            EXPECT_TRUE(testing::holdsPlanted(damage, aside(1)));
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.naming(aside(1)), 1u);
            // Gone from every list and load, as a deleted workspace is.
            EXPECT_EQ(store->summaries().size(), 1u);
            expectInvestigationError([&] { store->investigation(bad); }, ErrorCode::NotFound,
                                     "no investigation " + bad.text());

            // Damages the same name a second time. The new text must land in the "-2" file,
            // because reusing the first name would destroy what was kept there.
            writeFileAtomically(fileOf(bad), "{");
            read(bad);
            EXPECT_TRUE(testing::holdsPlanted(damage, aside(1)));
            EXPECT_EQ(readFileIfExists(aside(2)), "{");
            EXPECT_EQ(log.lines().size(), 2u);
        }
    }
    // The good one and new ones carry on.
    EXPECT_EQ(store->investigation(good.id), good);
    store->create(NewInvestigation{"new", "shop"});
    EXPECT_EQ(store->summaries().size(), 2u);
}

// A failed read says nothing about the content, so the file is neither moved nor logged as
// corrupt. The listing leaves the workspace out, while loading and saving report an internal
// error; once reads work again the workspace is back unchanged.
TEST_F(InvestigationStoreTest, AWorkspaceThatCannotBeReadIsLeftWhereItIs) {
    const Investigation v = store->create(NewInvestigation{"t", "shop"});
    reopen();  // nothing cached
    files.failOn(Op::Read, v.id.text());
    EXPECT_TRUE(store->summaries().empty());
    expectInvestigationError([&] { store->investigation(v.id); }, ErrorCode::Internal, "");
    expectInvestigationError([&] { store->save(v); }, ErrorCode::Internal, "");
    EXPECT_TRUE(log.lines().empty());
    files.clearFailures();
    EXPECT_EQ(store->investigation(v.id), v);
}

TEST_F(InvestigationStoreTest, SummariesSortAndFilter) {
    const auto make = [&](const char* title, std::optional<std::string> project, std::int64_t updated) {
        Investigation v = store->create(NewInvestigation{title, std::move(project)});
        // create() takes its dates from the clock, so the chosen update time is written straight
        // to the file.
        v.updatedAt = Timestamp{updated};
        writeBehind(v);
        return v;
    };
    make("old", "shop", 100);
    make("b", "shop", 200);
    make("B", "blog", 200);
    make("a", std::nullopt, 200);
    make("new", "shop", 300);

    std::vector<std::string> titles;
    for (const auto& s : store->summaries()) titles.push_back(s.title);
    // Newest first. The three that share 200 follow by title in byte order, where the upper-case
    // "B" comes before "a".
    EXPECT_EQ(titles, (std::vector<std::string>{"new", "B", "a", "b", "old"}));
    titles.clear();
    for (const auto& s : store->summaries("shop")) titles.push_back(s.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"new", "b", "old"}));
    EXPECT_TRUE(store->summaries("none").empty());
}

TEST_F(InvestigationStoreTest, SummariesOfUnchangedFilesAreNotDecodedAgain) {
    for (int i = 0; i < 12; ++i) store->create(NewInvestigation{"t" + std::to_string(i), "shop"});
    reopen();  // empty caches
    EXPECT_EQ(store->summaries().size(), 12u);
    const int afterFirst = files.totalReads();
    // The counter also ran while the files were created, so 12 means that creating them read
    // nothing and the first listing read each file once.
    EXPECT_EQ(afterFirst, 12);
    EXPECT_EQ(store->summaries().size(), 12u);
    EXPECT_EQ(files.totalReads(), afterFirst);  // beyond the 8 cached workspaces, summaries stay
}

// Loading 0 to 9 leaves 2 to 9 in the cache. Reading 2 to 9 again costs no file reads and makes 2
// the least recently used, so loading 0 pushes out 2. Therefore 9 is still a hit, while 2 needs
// its second read.
TEST_F(InvestigationStoreTest, KeepsTheEightMostRecentlyUsedWorkspaces) {
    std::vector<Investigation> all;
    for (int i = 0; i < 10; ++i) all.push_back(store->create(NewInvestigation{"t", "shop"}));
    reopen();
    for (const auto& v : all) store->investigation(v.id);
    EXPECT_EQ(files.totalReads(), 10);
    for (std::size_t i = 2; i < 10; ++i) store->investigation(all[i].id);
    EXPECT_EQ(files.totalReads(), 10);  // all hits
    store->investigation(all[0].id);
    EXPECT_EQ(files.reads(fileOf(all[0].id)), 2);
    store->investigation(all[9].id);  // still cached: the evicted one was all[2]
    EXPECT_EQ(files.reads(fileOf(all[9].id)), 1);
    store->investigation(all[2].id);
    EXPECT_EQ(files.reads(fileOf(all[2].id)), 2);
}

TEST_F(InvestigationStoreTest, CacheSizeLimitKeepsOnlyTheNewestHugeFile) {
    const Investigation huge = store->create(NewInvestigation{"huge", "shop"});
    const Investigation small = store->create(NewInvestigation{"small", "shop"});
    // Reports 70 MiB for the file without writing that much. The store is then reopened, so the
    // first load sees this size and nothing is held from before.
    files.reportSize(fileOf(huge.id), 70ll << 20);
    reopen();
    store->investigation(huge.id);
    store->investigation(huge.id);
    EXPECT_EQ(files.reads(fileOf(huge.id)), 1);  // alone, it stays however large
    // Two workspaces are far below the limit of eight, so it is the size that pushes the huge one
    // out.
    store->investigation(small.id);              // newest now: the huge one goes
    store->investigation(small.id);
    EXPECT_EQ(files.reads(fileOf(small.id)), 1);
    store->investigation(huge.id);
    EXPECT_EQ(files.reads(fileOf(huge.id)), 2);
}

// The count covers the save as well: zero reads mean that the revision was checked against what
// create() left in memory.
TEST_F(InvestigationStoreTest, SavedWorkspacesAreCachedWithoutReadingThemBack) {
    const Investigation v = store->create(NewInvestigation{"t", "shop"});
    const Investigation saved = store->save(v);
    EXPECT_EQ(store->investigation(v.id), saved);
    EXPECT_EQ(files.reads(fileOf(v.id)), 0);
}

// A write must succeed before memory or the revision changes. The file and the cache both stay at
// revision 1, so the next good save gives 2 and is not refused.
TEST_F(InvestigationStoreTest, FailedWritesChangeNothing) {
    const Investigation v = store->save(store->create(NewInvestigation{"t", "shop"}));
    const int readsBefore = files.totalReads();
    files.failOn(Op::Write, v.id.text());
    Investigation sent = v;
    sent.title = "lost";
    expectInvestigationError([&] { store->save(sent); }, ErrorCode::Internal, "");
    files.clearFailures();
    EXPECT_EQ(onDisk(v.id), v);
    EXPECT_EQ(store->investigation(v.id), v);  // the cache still holds the old state
    EXPECT_EQ(files.totalReads(), readsBefore);
    EXPECT_EQ(store->save(v).revision, 2);  // the failed save did not count

    // A removal that fails must leave the workspace listed, since its file is still there.
    files.failOn(Op::Remove, v.id.text());
    expectInvestigationError([&] { store->deleteInvestigation(v.id); }, ErrorCode::Internal, "");
    files.clearFailures();
    EXPECT_EQ(store->summaries().size(), 1u);

    // A folder that cannot be listed is an error. An empty answer would look as if there were no
    // workspaces.
    files.failOn(Op::List, "investigations");
    expectInvestigationError([&] { store->summaries(); }, ErrorCode::Internal, "");
}

// A save the disk has no room for, on a full disk or past the process's file
// size limit (caught as the programs catch it), is a full disk to the caller
// and changes nothing: the old file stays, the store's memory keeps the old
// workspace, no temporary file is left, and the next save once there is room
// goes through.
TEST(InvestigationStoreNoRoom, ASaveWithoutRoomChangesNothing) {
    // Writing past the file size limit raises a signal that ends the process by default. With the
    // signal caught, the write fails with an error that the store can report.
    catchFileSizeSignal();
    constexpr std::uint64_t kLimit = 64 * 1024;
    const struct {
        const char* name;
        bool fileSizeLimit;
    } cases[] = {{"file size limit", true}, {"full disk", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FullDisk disk(4u << 20);
        // Skipping leaves the whole test, so the case that needs no mount comes first and has
        // already run by then.
        if (!c.fileSizeLimit && !disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
        InvestigationStore store(disk.path());
        Investigation v = store.create(NewInvestigation{"t", "shop"});
        v.cards = {Card{.id = Uuid::random(), .body = CardBody{CardBody::Note{"small"}}}};
        v = store.save(v);
        const std::filesystem::path file = disk / "investigations" / (v.id.text() + ".json");
        const std::optional<std::string> before = readFileIfExists(file);

        Investigation large = v;
        // The note is 128 KiB, twice the limit, yet fits on the 4 MiB disk. The same workspace can
        // therefore fail now and be saved later.
        large.cards[0].body = CardBody{CardBody::Note{std::string(2 * kLimit, 'n')}};
        {
            // The size limit lasts until the end of this block, and the full disk is freed just
            // before it, so the checks and the second save below have room again.
            std::optional<testing::FileSizeLimit> limit;
            if (c.fileSizeLimit) limit.emplace(kLimit);
            else disk.fill();
            try {
                store.save(large);
                ADD_FAILURE() << "saved without room";
            } catch (const DaemonError& e) {
                EXPECT_EQ(e.code(), ErrorCode::DiskFull) << e.message();
            }
            if (!c.fileSizeLimit) disk.free();
        }
        EXPECT_EQ(readFileIfExists(file), before);
        // The folder must hold this one name; a temporary file left by the failed save would
        // appear beside it.
        EXPECT_EQ(disk.namesIn(disk / "investigations"), std::set<std::string>{file.filename().string()});
        EXPECT_EQ(store.investigation(v.id), v);
        // The failed attempt used up no revision: v was at 1, so this save gives 2.
        EXPECT_EQ(store.save(large).revision, 2);
    }
}

// The workspace was in use just before, so the last check also shows that no cached copy answers
// for a deleted file.
TEST_F(InvestigationStoreTest, DeleteRemovesTheFileAndItsSummary) {
    const Investigation v = store->create(NewInvestigation{"t", "shop"});
    ASSERT_EQ(store->summaries().size(), 1u);
    store->deleteInvestigation(v.id);
    EXPECT_FALSE(std::filesystem::exists(fileOf(v.id)));
    EXPECT_TRUE(store->summaries().empty());
    expectInvestigationError([&] { store->investigation(v.id); }, ErrorCode::NotFound, "");
}

RecentItem recentItem(std::string id, std::int64_t openedAt, bool pinned) {
    return RecentItem{.id = std::move(id),
                      .kind = RecentItem::Kind::Sql,
                      .title = "t",
                      .openedAt = Timestamp{openedAt},
                      .pinned = pinned};
}

// Of 23 items 15 are kept. The three pinned ones come first although they are among the oldest,
// and the 12 places left go to the unpinned ones opened last, u19 down to u8.
TEST_F(InvestigationStoreTest, RecentListsAreTrimmedAndStoredPerProject) {
    EXPECT_TRUE(store->recent("shop").empty());

    std::vector<RecentItem> items;
    for (int i = 0; i < 20; ++i) items.push_back(recentItem("u" + std::to_string(i), i, false));
    for (int i = 0; i < 3; ++i) items.push_back(recentItem("p" + std::to_string(i), i, true));
    const auto kept = store->setRecent(items, "shop");
    ASSERT_EQ(kept.size(), 15u);
    EXPECT_TRUE(kept[0].pinned && kept[1].pinned && kept[2].pinned);
    EXPECT_EQ(kept[3].id, "u19");
    EXPECT_EQ(kept[14].id, "u8");
    EXPECT_EQ(store->recent("shop"), kept);
    EXPECT_TRUE(store->recent("blog").empty());
    EXPECT_EQ(readFileIfExists(recentOf("shop"))->rfind("[\n  {\n", 0), 0u);

    writeFileAtomically(recentOf("blog"),
                        R"([{"id":"x","kind":"note","openedAt":"2025-01-02T03:04:05.006Z","title":"t"}])");
    EXPECT_TRUE(store->recent("blog").empty());  // an item that does not decode: the file is set aside
    EXPECT_TRUE(std::filesystem::exists(dir / "recent" / "blog.json.corrupt"));
}

// Replacing a list must set a damaged file aside just as reading does, or the new list would write
// over the only copy of the old bytes.
TEST_F(InvestigationStoreTest, CorruptRecentListsAreSetAsideAndNeverWrittenOver) {
    const RecentItem kept = recentItem("kept", 5, false);
    const std::string keptJson = encodeJson(kept);
    auto cases = testing::corruptCases("[" + keptJson + "]");
    // One good item followed by one that does not decode: the file is set aside, but a reader
    // still gets the good item.
    cases.push_back({"an item that does not decode", "[" + keptJson + R"(,{"id":"x"}])"});
    const std::map<std::string, std::function<std::vector<RecentItem>(const std::string&)>> readers = {
        {"reading", [&](const std::string& project) { return store->recent(project); }},
        {"replacing",
         [&](const std::string& project) { return store->setRecent({recentItem("new", 9, false)}, project); }},
    };
    int n = 0;
    for (const auto& damage : cases) {
        for (const auto& [reader, read] : readers) {
            SCOPED_TRACE(std::string(damage.name) + ", first read by " + reader);
            log.clear();
            // A new project for each pair, so its files set aside start again at ".corrupt"
            // without a number.
            const std::string project = "p" + std::to_string(++n);
            const auto aside = [&](const char* suffix) { return dir / "recent" / (project + ".json" + suffix); };
            testing::plantCorrupt(damage, recentOf(project));
            const std::vector<RecentItem> got = read(project);
            const bool partial = damage.name == std::string("an item that does not decode");
            // The other kinds of damage give an empty list. After a replacement, reading must give
            // exactly what the replacing call returned.
            if (reader == "reading")
                EXPECT_EQ(got, partial ? std::vector<RecentItem>{kept} : std::vector<RecentItem>{});
            else EXPECT_EQ(store->recent(project), got);
            EXPECT_TRUE(testing::holdsPlanted(damage, aside(".corrupt")));
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.naming(aside(".corrupt")), 1u);

            writeFileAtomically(recentOf(project), "[");
            read(project);
            EXPECT_TRUE(testing::holdsPlanted(damage, aside(".corrupt")));
            EXPECT_EQ(readFileIfExists(aside(".corrupt-2")), "[");
        }
    }
}

// Replacing a list also fails while the old one cannot be read, and it writes nothing: item "a" is
// still there afterwards, not "b".
TEST_F(InvestigationStoreTest, ARecentListThatCannotBeReadIsLeftWhereItIs) {
    store->setRecent({recentItem("a", 1, false)}, "shop");
    files.failOn(Op::Read, "shop");
    expectInvestigationError([&] { store->recent("shop"); }, ErrorCode::Internal, "");
    expectInvestigationError([&] { store->setRecent({recentItem("b", 2, false)}, "shop"); }, ErrorCode::Internal, "");
    files.clearFailures();
    EXPECT_EQ(store->recent("shop").at(0).id, "a");
    EXPECT_TRUE(log.lines().empty());
}

// Project ids become file names, so each call that takes one has to refuse a bad id before
// touching the disk.
TEST_F(InvestigationStoreTest, ProjectIdsThatAreNoSlugsNeverBecomePaths) {
    for (const std::string bad : {"", "../escape", "a/b", "..", "Shop", "x.json"}) {
        SCOPED_TRACE(bad);
        expectInvestigationError([&] { store->recent(bad); }, ErrorCode::Invalid, "");
        expectInvestigationError([&] { store->setRecent({recentItem("a", 1, false)}, bad); }, ErrorCode::Invalid, "");
        expectInvestigationError([&] { store->migrateLegacyRecent(bad, {}); }, ErrorCode::Invalid, "");
        expectInvestigationError([&] { store->reassign(bad, "shop"); }, ErrorCode::Invalid, "");
    }
    // From the recent folder, "../escape" would lead to this file, one level up.
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.json"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "recent"));
}

// The old shared list goes to a project that has no list of its own. "blog" has one, so the shared
// file stays where it is; "shop" has none, so it receives the list and the shared file disappears.
TEST_F(InvestigationStoreTest, LegacyRecentMovesOnlyIntoAnEmptyPlace) {
    const std::string legacy = encodeJson(std::vector<RecentItem>{recentItem("legacy", 1, false)}, true);
    writeFileAtomically(dir / "recent.json", legacy);
    store->setRecent({recentItem("own", 2, false)}, "blog");

    store->migrateLegacyRecent("blog", {"blog"});
    EXPECT_EQ(store->recent("blog").at(0).id, "own");  // never overwritten
    EXPECT_TRUE(std::filesystem::exists(dir / "recent.json"));

    store->migrateLegacyRecent("shop", {"blog"});
    EXPECT_EQ(store->recent("shop").at(0).id, "legacy");
    EXPECT_FALSE(std::filesystem::exists(dir / "recent.json"));
}

// With "shop" as the target and "blog" as the known project, workspaces with no project or an
// unknown one go to "shop", and those of "blog" stay. Revisions are not counted up, so a device
// holding revision 4 can still save without a conflict.
TEST_F(InvestigationStoreTest, MigrationGivesOrphanedWorkspacesToTheProject) {
    const Investigation none = stored(4, std::nullopt);
    const Investigation gone = stored(std::nullopt, "deleted");
    const Investigation known = stored(std::nullopt, "blog");
    const Investigation own = stored(std::nullopt, "shop");
    writeFileAtomically(dir / "investigations" / "broken.json", "{");

    store->migrateLegacyRecent("shop", {"blog"});
    for (const auto* v : {&none, &gone, &own}) {
        Investigation expected = *v;
        expected.project = "shop";  // revision and dates untouched
        EXPECT_EQ(onDisk(v->id), expected);
        EXPECT_EQ(store->investigation(v->id), expected);
    }
    EXPECT_EQ(onDisk(known.id), known);
    // The broken file is set aside, not given a project it cannot hold.
    EXPECT_FALSE(std::filesystem::exists(dir / "investigations" / "broken.json"));
    EXPECT_EQ(readFileIfExists(dir / "investigations" / "broken.json.corrupt"), "{");
}

// The failed write is reported, and the workspace stays without a project both on disk and in the
// store's answer.
TEST_F(InvestigationStoreTest, MigrationStopsAtTheFirstFailingWrite) {
    const Investigation v = stored(std::nullopt, std::nullopt);
    files.failOn(Op::Write, v.id.text());
    expectInvestigationError([&] { store->migrateLegacyRecent("shop", {}); }, ErrorCode::Internal, "");
    files.clearFailures();
    EXPECT_FALSE(onDisk(v.id).project);
    EXPECT_FALSE(store->investigation(v.id).project);
}

// Only workspaces of the old project move, again with revision and dates as they were: the moved
// one stays at 2. The old project's recent file is removed.
TEST_F(InvestigationStoreTest, ReassignMovesWorkspacesAndDropsTheRecentList) {
    const Investigation moving = stored(2, "old");
    const Investigation staying = stored(std::nullopt, "blog");
    store->setRecent({recentItem("a", 1, false)}, "old");

    store->reassign("old", "heir");
    Investigation expected = moving;
    expected.project = "heir";
    EXPECT_EQ(onDisk(moving.id), expected);
    EXPECT_EQ(onDisk(staying.id), staying);
    EXPECT_FALSE(std::filesystem::exists(recentOf("old")));
    EXPECT_EQ(store->summaries("heir").size(), 1u);
    store->reassign("old", "heir");  // nothing left to do, no recent list: fine
}

// Comparing the revision and writing the file must act as one step. Otherwise two threads could
// both find revision 1 and both write 2, and one note would be lost without an error.
TEST_F(InvestigationStoreTest, ConcurrentSavesFromOneRevisionLetExactlyOneThrough) {
    const Investigation base = store->save(store->create(NewInvestigation{"t", "shop"}));
    std::atomic<int> saved{0};
    std::atomic<int> conflicts{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            Investigation sent = base;
            sent.note = "from thread " + std::to_string(i);
            try {
                store->save(sent);
                ++saved;
            } catch (const DaemonError& e) {
                // Errors with another code are counted nowhere, so they show up as a total below
                // eight.
                if (e.code() == ErrorCode::Conflict) ++conflicts;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(conflicts, 7);
    EXPECT_EQ(onDisk(base.id).revision, 2);
}

}  // namespace
}  // namespace tolvan
