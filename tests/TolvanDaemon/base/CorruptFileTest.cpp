#include "TolvanDaemon/base/CorruptFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"
#include "tests/support/CorruptFiles.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::CorruptCase;
using testing::FaultyFileSystem;
using Texts = std::map<std::string, std::string>;

// A store of texts by key, read the way the box's stores read their files.
struct Fixture {
    testing::TempDir dir;
    testing::LogLines log;
    FaultyFileSystem files;
    fs::path file = dir / "texts.json";

    StateFile state(std::size_t maxBytes = 1024) {
        return StateFile(file, "an object of texts", maxBytes, log.sink(), files);
    }

    StateFile::Loaded<Texts> load(std::size_t maxBytes = 1024) {
        return state(maxBytes).load<Texts>(
            [](const std::string& bytes, bool& whole) {
                const Json j = parseJson(bytes);
                if (!j.is_object()) throw DecodeError("not an object");
                Texts out;
                for (auto it = j.begin(); it != j.end(); ++it) {
                    if (it.value().is_string()) out.emplace(it.key(), it.value().get<std::string>());
                    else whole = false;
                }
                return out;
            },
            [](const Texts& kept) { return keptReadable("texts", kept.size()); });
    }
};

void writeFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

TEST(CorruptFile, EveryKindOfDamageIsSetAsideWholeAndNamedInOneLine) {
    const struct {
        CorruptCase damage;
        Texts kept;
        const char* says;
    } cases[] = {
        {{"garbage", "zz{ hunter2"}, {}, "is not valid JSON"},
        {{"truncated JSON", R"({"a":"hunter2)"}, {}, "is not valid JSON"},
        {{"empty file", ""}, {}, "is empty"},
        {{"white space only", " \n\t"}, {}, "is empty"},
        {{"folder in its place", std::nullopt}, {}, "is a folder"},
        {{"another record", R"(["hunter2"])"}, {}, "does not read as an object of texts"},
        {{"part unreadable", R"({"a":"hunter2","b":5})"}, {{"a", "hunter2"}}, "does not read as an object of texts"},
        {{"larger than the limit", std::string(2000, ' ')}, {}, "is larger than 1024 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage.name);
        Fixture f;
        testing::plantCorrupt(c.damage, f.file);

        const auto loaded = f.load();
        EXPECT_EQ(loaded.value, c.kept);
        const fs::path aside = f.dir / "texts.json.corrupt";
        ASSERT_EQ(loaded.movedTo, aside);
        EXPECT_TRUE(testing::holdsPlanted(c.damage, aside));
        EXPECT_FALSE(fs::exists(fs::symlink_status(f.file)));

        const auto lines = f.log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with("tolvand: " + f.file.string() + " ")) << lines[0];
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("moved it to " + aside.string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("(texts: " + std::to_string(c.kept.size()) + ")"), std::string::npos) << lines[0];
        // The file's own text never reaches the log: it may hold secrets.
        EXPECT_EQ(lines[0].find("hunter2"), std::string::npos) << lines[0];
    }
}

TEST(CorruptFile, SoundAndMissingFilesStayAsTheyAre) {
    Fixture f;
    auto missing = f.load();
    EXPECT_TRUE(missing.value.empty());
    EXPECT_FALSE(missing.movedTo);

    writeFile(f.file, R"({"a":"1"})");
    auto sound = f.load();
    EXPECT_EQ(sound.value, (Texts{{"a", "1"}}));
    EXPECT_FALSE(sound.movedTo);
    EXPECT_TRUE(fs::exists(f.file));
    EXPECT_TRUE(f.log.lines().empty());
}

TEST(CorruptFile, ALaterCorruptFileTakesTheNextFreeNameAndReplacesNothing) {
    Fixture f;
    writeFile(f.file, "first damage");
    writeFile(f.dir / "texts.json.corrupt-2", "somebody's own file");
    EXPECT_EQ(f.load().movedTo, f.dir / "texts.json.corrupt");

    writeFile(f.file, "second damage");
    EXPECT_EQ(f.load().movedTo, f.dir / "texts.json.corrupt-3");
    writeFile(f.file, "third damage");
    fs::create_directory(f.dir / "texts.json.corrupt-4");  // a folder takes a name too
    EXPECT_EQ(f.load().movedTo, f.dir / "texts.json.corrupt-5");

    const auto bytes = [&](const char* name) {
        std::ifstream in(f.dir / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes("texts.json.corrupt"), "first damage");
    EXPECT_EQ(bytes("texts.json.corrupt-2"), "somebody's own file");
    EXPECT_EQ(bytes("texts.json.corrupt-3"), "second damage");
    EXPECT_EQ(bytes("texts.json.corrupt-5"), "third damage");
    EXPECT_EQ(f.log.lines().size(), 3u);
}

TEST(CorruptFile, AReadErrorIsNoCorruptionAndLeavesTheFile) {
    Fixture f;
    writeFile(f.file, "not json, but the read fails first");
    f.files.failOn(FaultyFileSystem::Op::Read, "texts.json");
    try {
        f.load();
        ADD_FAILURE() << "a failed read loaded";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), EIO);
    }
    EXPECT_TRUE(fs::is_regular_file(f.file));
    EXPECT_FALSE(fs::exists(f.dir / "texts.json.corrupt"));
    EXPECT_TRUE(f.log.lines().empty());
}

TEST(CorruptFile, AFileThatCannotBeMovedStaysAndFailsTheLoad) {
    Fixture f;
    writeFile(f.file, "garbage");
    f.files.failOn(FaultyFileSystem::Op::Move, "texts.json");
    EXPECT_THROW(f.load(), std::system_error);
    EXPECT_TRUE(fs::is_regular_file(f.file));
    const auto lines = f.log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("could not be moved aside"), std::string::npos) << lines[0];

    f.files.clearFailures();
    EXPECT_EQ(f.load().movedTo, f.dir / "texts.json.corrupt");
}

TEST(CorruptFile, ReadableElementsOfAList) {
    std::vector<int> taken;
    const auto take = [&](const Json& j) { taken.push_back(decodeJsonValue<int>(j)); };
    EXPECT_TRUE(forEachReadableElement("[1,2]", take));
    EXPECT_FALSE(forEachReadableElement(R"([3,"x",4.5,5])", take));
    EXPECT_EQ(taken, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_THROW(forEachReadableElement(R"({"a":1})", take), DecodeError);
    EXPECT_THROW(forEachReadableElement("[1,", take), DecodeError);
}

}  // namespace
}  // namespace tolvan
