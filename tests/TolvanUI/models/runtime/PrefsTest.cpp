/*
 * Runs the typed getters and setters of the preference store against an in-memory store and an INI
 * file. A table of open functions lets the same checks run on both, and the file store is dropped
 * and opened again between writing and reading. Other tests compare the two stores on hand-written
 * file text, look at the keys as they stand in the file, count change signals and switch splitter
 * states off through an environment variable.
 */
#include "TolvanUI/models/runtime/Prefs.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace tolvan::ui {
namespace {

// Both stores must read alike: tests use the in-memory one, users the INI
// file. `reader` gives what the next launch would read: for the file a fresh
// object, for memory the same one.
struct PrefsStores {
    // Removed with its contents when the struct goes away, so no value carries over to the next
    // store or test. The struct has to be declared before the Prefs object, which is then
    // destroyed while the directory still exists.
    QTemporaryDir dir;
    QString iniPath() const { return dir.filePath("tolvanbox.conf"); }
};

struct PrefsStoreCase {
    const char* name;
    std::function<std::unique_ptr<Prefs>(const QString& iniPath)> open;
    // False for memory, whose values would be lost with the object. True where a new object on the
    // same path has to find them again.
    bool reopen;
};

const PrefsStoreCase kPrefsStoreCases[] = {
    {"memory", [](const QString&) { return Prefs::inMemory(); }, false},
    {"ini file", [](const QString& path) { return Prefs::openIniFile(path); }, true},
};

TEST(Prefs, WrittenValuesReadBackWithTheirType) {
    for (const PrefsStoreCase& store : kPrefsStoreCases) {
        SCOPED_TRACE(store.name);
        PrefsStores stores;
        auto prefs = store.open(stores.iniPath());
        prefs->setBool("rail.hidden", true);
        prefs->setBool("server.startOnLaunch", false);
        prefs->setInt("editor.fontSize", 13);
        prefs->setDouble("window.zoom", 1.25);
        prefs->setString("keymap", "jetbrains");
        prefs->setStringList("recent", {"a", "b"});
        // In INI text a list of one looks like a plain string, as in one=x further down, so
        // reading it as a list is a case of its own.
        prefs->setStringList("single", {"only"});
        // The length has to be given: the first byte is zero, so a length measured as for a C
        // string would be 0.
        prefs->setBytes("splitter", QByteArray("\x00\x01\xff", 3));
        if (store.reopen) {
            // The old object goes first, so two stores never have the same path open at once.
            prefs.reset();
            prefs = store.open(stores.iniPath());
        }
        EXPECT_EQ(prefs->boolValue("rail.hidden"), true);
        EXPECT_EQ(prefs->boolValue("server.startOnLaunch"), false);
        EXPECT_EQ(prefs->intValue("editor.fontSize"), 13);
        EXPECT_EQ(prefs->doubleValue("window.zoom"), 1.25);
        EXPECT_EQ(prefs->stringValue("keymap"), QString("jetbrains"));
        EXPECT_EQ(prefs->stringListValue("recent"), QStringList({"a", "b"}));
        EXPECT_EQ(prefs->stringListValue("single"), QStringList({"only"}));
        EXPECT_EQ(prefs->bytesValue("splitter"), QByteArray("\x00\x01\xff", 3));
    }
}

TEST(Prefs, AValueOfAnotherTypeReadsAsTheDefault) {
    for (const PrefsStoreCase& store : kPrefsStoreCases) {
        SCOPED_TRACE(store.name);
        PrefsStores stores;
        auto prefs = store.open(stores.iniPath());
        prefs->setString("text.true", "true");
        prefs->setString("text.yes", "yes");
        prefs->setString("text.number", "12x");
        prefs->setInt("count", 3);
        prefs->setBool("flag", true);
        if (store.reopen) {
            prefs.reset();
            prefs = store.open(stores.iniPath());
        }
        EXPECT_EQ(prefs->boolValue("text.true"), true) << "INI keeps Booleans as text";
        // The same "yes" is read in three ways. Without a default the answer is nullopt, and with
        // one it is whichever value was passed, true or false, which shows that the text itself
        // was never converted.
        EXPECT_FALSE(prefs->boolValue("text.yes").has_value());
        EXPECT_TRUE(prefs->boolValue("text.yes", true));
        EXPECT_FALSE(prefs->boolValue("text.yes", false));
        // A stored 3 is not taken as true: numbers do not turn into Booleans.
        EXPECT_FALSE(prefs->boolValue("count").has_value());
        // The whole text has to be a number. "12x" is not cut down to 12 but gives the default.
        EXPECT_EQ(prefs->intValue("text.number", -1), -1);
        EXPECT_EQ(prefs->intValue("missing", 42), 42);
        EXPECT_FALSE(prefs->bytesValue("text.yes").has_value());
        EXPECT_FALSE(prefs->uuidValue("flag").has_value());
    }
}

TEST(Prefs, InMemoryStoreReadsWhatAnIniFileGivesTheNextLaunch) {
    // QSettings shares a file's values between its objects in one process,
    // typed; a later launch reads the file's text. This is that text, as the
    // writes below leave it.
    PrefsStores stores;
    {
        // The enclosing block closes the file, which flushes the text to disk before openIniFile()
        // reads it.
        QFile file(stores.iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // QSettings keeps keys that belong to no group under [General], so they are read back by
        // their bare names.
        file.write("[General]\nb=true\ni=-7\nd=0.1\none=x\nnone=@Invalid()\n");
    }
    auto ini = Prefs::openIniFile(stores.iniPath());
    auto memory = Prefs::inMemory();
    memory->setBool("b", true);
    memory->setInt("i", -7);
    memory->setDouble("d", 0.1);
    memory->setStringList("one", {"x"});
    memory->setStringList("none", {});
    // An emptied list is an answer, not a missing key.
    EXPECT_EQ(ini->stringListValue("none"), QStringList());
    EXPECT_EQ(ini->stringListValue("missing"), std::nullopt);
    EXPECT_EQ(memory->stringListValue("missing"), std::nullopt);
    for (const char* key : {"b", "i", "d", "one", "none"}) {
        SCOPED_TRACE(key);
        // Every key goes through getters of other types too, such as the Boolean read as a number
        // or the list read as text. The stores have to agree on each conversion and also on where
        // there is none and the answer is nullopt.
        EXPECT_EQ(memory->stringValue(key), ini->stringValue(key));
        EXPECT_EQ(memory->boolValue(key), ini->boolValue(key));
        EXPECT_EQ(memory->intValue(key), ini->intValue(key));
        EXPECT_EQ(memory->doubleValue(key), ini->doubleValue(key));
        EXPECT_EQ(memory->stringListValue(key), ini->stringListValue(key));
    }
}

TEST(Prefs, VariableKeyPartsStayOneKeyInTheFile) {
    const struct Case {
        QString part;
        QString escaped;
    } cases[] = {
        {"this computer", "this computer"},
        {"team/box", "team%2Fbox"},
        {"back\\slash", "back%5Cslash"},
        {"100%", "100%25"},
        {"%2F", "%252F"},  // an escape in the name itself stays apart from a real "/"
        {"", ""},
    };
    PrefsStores stores;
    auto prefs = Prefs::openIniFile(stores.iniPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part.toStdString());
        // QSettings takes "/" in a key as a group separator, so keyPart() replaces it, and the
        // backslash, with a percent code. "%" has to be replaced as well, otherwise the parts
        // "team%2Fbox" and "team/box" would end up as one key.
        EXPECT_EQ(Prefs::keyPart(c.part), c.escaped);
        // The value is the unescaped part. If two parts shared a key, the later write would
        // replace the earlier one and the reads at the end would show it.
        prefs->setString("workspace.open." + Prefs::keyPart(c.part) + ".p1", c.part);
    }
    prefs.reset();
    // A plain QSettings shows the keys as the library sees them. An unescaped "team/box" would
    // appear here as the group "workspace.open.team".
    QSettings file(stores.iniPath(), QSettings::IniFormat);
    // No key became a group: every key sits at the top level of the file.
    EXPECT_TRUE(file.childGroups().isEmpty()) << file.childGroups().join(",").toStdString();
    auto again = Prefs::openIniFile(stores.iniPath());
    for (const Case& c : cases)
        EXPECT_EQ(again->stringValue("workspace.open." + Prefs::keyPart(c.part) + ".p1"), c.part);
}

TEST(Prefs, UuidsAreStoredUpperCaseAndReadInAnyCase) {
    auto prefs = Prefs::inMemory();
    const QUuid id = QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    prefs->setUuid("last", id);
    // QUuid::toString() gives lower case in braces by default, so the stored form differs from it
    // in both respects.
    EXPECT_EQ(prefs->stringValue("last"), QString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(prefs->uuidValue("last"), id);
    prefs->setString("lower", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    EXPECT_EQ(prefs->uuidValue("lower"), id);
    prefs->setString("bad", "not-a-uuid");
    // QUuid::fromString() turns bad text into a null UUID. The store reports nullopt instead, so
    // callers need no check for null.
    EXPECT_FALSE(prefs->uuidValue("bad").has_value());
}

TEST(Prefs, EveryWriteAnnouncesItsKeyAlsoForAnEqualValue) {
    auto prefs = Prefs::inMemory();
    QSignalSpy spy(prefs.get(), &Prefs::changed);
    prefs->setBool("rail.hidden", true);
    prefs->setBool("rail.hidden", true);
    prefs->remove("rail.hidden");
    // Two equal writes and one removal make three signals: the store does not compare with the old
    // value, and remove() announces its key like a write. The assertion stops the test before the
    // loop if the count is wrong.
    ASSERT_EQ(spy.count(), 3);
    for (const auto& args : spy) EXPECT_EQ(args.at(0).toString(), QString("rail.hidden"));
    EXPECT_FALSE(prefs->contains("rail.hidden"));
}

TEST(Prefs, SnapshotsNeitherReadNorWriteSplitterStates) {
    auto prefs = Prefs::inMemory();
    prefs->setSplitterState("tolvanbox.sidebar", "before");
    // The store already exists at this point, so it has to look at the variable when a splitter
    // state is read or written, not once when it is created.
    qputenv("TOLVAN_SNAPSHOT", "");  // presence counts, also when empty
    EXPECT_FALSE(prefs->splitterState("tolvanbox.sidebar").has_value());
    prefs->setSplitterState("tolvanbox.sidebar", "during");
    // The environment belongs to the whole process, so a variable left set would also reach the
    // tests that run later.
    qunsetenv("TOLVAN_SNAPSHOT");
    // Still "before": the write made under the variable was dropped, not held back for later.
    EXPECT_EQ(prefs->splitterState("tolvanbox.sidebar"), QByteArray("before"));
}

}  // namespace
}  // namespace tolvan::ui
