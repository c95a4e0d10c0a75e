// The real `tolvand packs` on temporary data folders, installing from the
// program's own pack folder: what each subcommand prints, its exit status,
// and the refusals that end it with status 1 and one line on standard error.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// What one finished child process left behind: its exit status and its two output streams, kept
// apart so that a test can demand silence on either.
struct PacksRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program through env(1), which sets the working folder and the
// pack source for the child alone and leaves this process's own untouched.
class PacksProgram {
public:
    // Starts a new process for each call and returns once it has ended. An empty cwd stands for
    // the test's own folder, so relative file names in the arguments resolve there. State passes
    // from one run to the next only through the files below dir.
    PacksRun run(std::vector<std::string> arguments, const std::filesystem::path& cwd = {},
                 const std::optional<std::string>& packSource = std::nullopt) {
        // env takes its options first, then the assignments, then the program with its arguments,
        // so the words must be added in this order. An inherited TOLVAN_PACK_SOURCE is removed
        // before the optional new one is set. XDG_DATA_HOME points below dir, which keeps a run
        // without --data away from the user's own folder.
        std::vector<std::string> words{"-C", cwd.empty() ? dir.path().string() : cwd.string(), "-u",
                                       "TOLVAN_PACK_SOURCE", "XDG_DATA_HOME=" + (dir / "xdg").string()};
        if (packSource) words.push_back("TOLVAN_PACK_SOURCE=" + *packSource);
        words.push_back(TOLVAND_PROGRAM);
        words.push_back("packs");
        words.insert(words.end(), arguments.begin(), arguments.end());
        // The counter gives each run its own error file, so a later run cannot be judged by an
        // earlier one's messages.
        const std::filesystem::path errors = dir / ("stderr-" + std::to_string(++runs_));
        testing::ChildProgram program("/usr/bin/env", words, errors);
        PacksRun result;
        // The output is read to its end before the wait. The other way round, a child with much to
        // print could block on a full pipe and never exit.
        result.out = program.rest();
        result.status = program.wait();
        // A missing error file counts as no errors.
        result.err = readFileIfExists(errors, 1 << 20).value_or("");
        return result;
    }

    // The ids that `list` marks installed, in list order.
    std::vector<std::string> installed(const std::filesystem::path& data) {
        const PacksRun listed = run({"list", "--data", data.string()});
        EXPECT_EQ(listed.status, 0) << listed.err;
        std::vector<std::string> ids;
        std::size_t start = 0;
        // Takes the output line by line. A last piece without a newline is not counted as a line.
        for (std::size_t end; (end = listed.out.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = listed.out.substr(start, end - start);
            // The id starts after the two characters of the mark and ends at the next space: in "*
            // go          0.23.4" the space is found at 4, so two characters are taken from 2,
            // giving "go".
            if (line.starts_with("* ")) ids.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
        return ids;
    }

    // Public because the tests put their data folders, archives and pack sources in it. It also
    // lives as long as the PacksProgram, so several runs can share those files.
    testing::TempDir dir;

private:
    int runs_ = 0;
};

// The size column: megabytes with one decimal, "-" for nothing to download,
// padded to seven characters.
std::string sizeColumn(std::int64_t bytes) {
    char text[32] = "-";
    // One byte is enough for a number and shows as "0.0 MB"; 1572864 bytes give "1.5 MB". Only
    // sizes below one keep the "-".
    if (bytes >= 1) std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1048576.0);
    std::string column = text;
    // This cuts as well as pads: "1.5 MB" gains one space, while the eight characters of "100.0
    // MB" lose their last.
    column.resize(7, ' ');
    return column;
}

// The id must be one the manifest has, because the entry is used without a check. Taking the size
// from the manifest keeps the expected lines in step with the pinned grammars.
std::int64_t pinnedSize(const char* id) { return PackManifest::entry(id)->size; }

// One ustar member: the fields the reader checks (name, size, type,
// checksum) and nothing more.
std::string tarMember(const std::string& name, const std::string& bytes) {
    // Starting from zeros ends the text fields and leaves the fields not written below empty.
    char header[512] = {};
    std::memcpy(header, name.data(), std::min<std::size_t>(name.size(), 100));
    std::snprintf(header + 100, 8, "%07o", 0644);
    // Sizes are octal text: 1024 bytes are written as 00000002000, eleven digits and a closing
    // zero byte.
    std::snprintf(header + 124, 12, "%011llo", static_cast<unsigned long long>(bytes.size()));
    // The tar checksum is defined over a header whose own checksum field holds eight spaces. They
    // must be in place before the sum, and the sum must come after every other field is written.
    std::memset(header + 148, ' ', 8);
    header[156] = '0';
    std::memcpy(header + 257, "ustar", 6);
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    // Six digits and a zero byte replace the first seven spaces; the eighth space stays, which is
    // the usual form of this field.
    std::snprintf(header + 148, 8, "%06o", sum);
    std::string member(header, sizeof header);
    member += bytes;
    // Content is filled up to whole blocks of 512: 1000 bytes get 24 zeros. The outer remainder
    // makes the padding 0, not 512, when the size already fits.
    member.append((512 - bytes.size() % 512) % 512, '\0');
    return member;
}

std::string builtGrammar(const char* id) {
    return *readFileIfExists(PackManifest::entry(id)->url->substr(std::strlen("file://")), 64 << 20);
}

TEST(PacksProgram, TheGroupAloneShowsItsHelpAndListShowsAnEmptyFolder) {
    PacksProgram tolvand;
    const PacksRun help = tolvand.run({});
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"list", "install", "remove", "export", "import"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    EXPECT_FALSE(std::filesystem::exists(tolvand.dir / "xdg"));  // the default data folder is not touched

    // This folder is never created here: list has to treat a missing data folder as one without
    // packs.
    const std::filesystem::path data = tolvand.dir / "data";
    const PacksRun list = tolvand.run({"list", "--data", data.string()});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.err, "");
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = list.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(list.out.substr(start, end - start));
    // Stops the test when the count is off, because the rows below are picked by their position in
    // the list.
    ASSERT_EQ(lines.size(), PackManifest::entries().size());
    // Packs without a grammar of their own and without requirements count as
    // installed; a template's size is that of the packs it needs.
    const struct {
        std::size_t row;
        std::string line;
    } cases[] = {
        {0, "  php         0.24.2  " + sizeColumn(pinnedSize("php")) + " web  .php .phtml"},
        {6, "  vue                 " + sizeColumn(pinnedSize("typescript") + pinnedSize("javascript")) + " web  .vue"},
        {8, "* twig                -       web  .twig"},
        {9, "* html                -       web  .html .htm .jinja .jinja2 .j2"},
        {16,
         "  cpp         0.23.4  " + sizeColumn(pinnedSize("cpp")) + " systems  .cpp .cc .cxx .c++ .hpp .hh .hxx .h++"},
        {23, "  scala       0.24.0  " + sizeColumn(pinnedSize("scala")) + " other  .scala .sc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(lines.at(c.row), c.line);
    }
    EXPECT_EQ(tolvand.installed(data), (std::vector<std::string>{"twig", "html"}));
}

TEST(PacksProgram, InstallsRemovesExportsAndImports) {
    PacksProgram tolvand;
    const std::filesystem::path data = tolvand.dir / "data";
    const std::filesystem::path other = tolvand.dir / "other";

    // vue brings the two grammars it needs; the message names what was typed.
    PacksRun install = tolvand.run({"install", "vue", "--data", data.string()});
    EXPECT_EQ(install.status, 0) << install.err;
    EXPECT_EQ(install.err, "");
    EXPECT_TRUE(install.out.starts_with("installed vue in ") && install.out.ends_with(" s\n")) << install.out;
    // svelte was not asked for but counts as installed too, since the grammars it needs came with
    // vue. The ids stand in the order of the list, not of the installation.
    EXPECT_EQ(tolvand.installed(data),
              (std::vector<std::string>{"typescript", "javascript", "vue", "svelte", "twig", "html"}));

    // Installed already: nothing to download and nothing on standard error.
    install = tolvand.run({"install", "typescript", "--data", data.string()});
    EXPECT_EQ(install.status, 0);
    EXPECT_EQ(install.err, "");

    // A relative path is the working folder's, and the message repeats it as typed.
    const PacksRun exported = tolvand.run({"export", "packs.tar", "--data", data.string()}, tolvand.dir.path());
    EXPECT_EQ(exported.status, 0) << exported.err;
    // Only packs with a grammar of their own go into the archive, so vue and svelte are not named
    // although the list marks them.
    EXPECT_EQ(exported.out, "exported typescript javascript to packs.tar\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(tolvand.dir / "packs.tar"));

    const PacksRun removed = tolvand.run({"remove", "javascript", "--data", data.string()});
    EXPECT_EQ(removed.status, 0);
    EXPECT_EQ(removed.out, "");
    EXPECT_EQ(removed.err, "");
    // Removing one grammar also takes the mark from the templates that need it: vue and svelte
    // drop out while typescript stays.
    EXPECT_EQ(tolvand.installed(data), (std::vector<std::string>{"typescript", "twig", "html"}));

    // The import goes to a data folder no run has used yet, so what is listed there afterwards can
    // only come from the archive. The two templates reappear because their grammars are there.
    const PacksRun imported = tolvand.run({"import", (tolvand.dir / "packs.tar").string(), "--data", other.string()});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "imported typescript javascript\n");
    EXPECT_EQ(tolvand.installed(other),
              (std::vector<std::string>{"typescript", "javascript", "vue", "svelte", "twig", "html"}));
}

TEST(PacksProgram, RefusalsEndWithStatusOneAndOneLineOnStandardError) {
    PacksProgram tolvand;
    const std::filesystem::path data = tolvand.dir / "data";
    const std::string goVersion = PackManifest::entry("go")->version;
    const std::string go = builtGrammar("go");
    std::string changedGo = go;
    // Flipping one bit keeps the size, so the archive stays well formed and only the checksum of
    // the content can tell the difference.
    changedGo[changedGo.size() / 2] ^= 0x01;
    // Two blocks of zeros mark the end of a tar archive.
    const std::string end(1024, '\0');
    // The one valid archive. The cut case below takes its 512 header bytes and half the grammar,
    // so an intact header announces more content than follows.
    const std::string whole = tarMember("go@" + goVersion + "/grammar.so", go) + end;
    // The first case names a known pack before the unknown one. The list checked after each case
    // shows that go was not installed on the way to the refusal.
    const struct {
        const char* name;
        std::string archive;  // written to bad.tar first when not empty
        std::vector<std::string> arguments;
        std::string error;  // the whole of standard error, or its start when `prefix`
        bool prefix = false;
    } cases[] = {
        {"install of an unknown pack", "", {"install", "go", "nope"}, "tolvand: no language pack nope\n"},
        {"remove of an unknown pack", "", {"remove", "nope"}, "tolvand: no language pack nope\n"},
        {"remove of a template", "", {"remove", "vue"}, "tolvand: vue has no grammar of its own, it is always there\n"},
        {"import of no file",
         "",
         {"import", (tolvand.dir / "none.tar").string()},
         "tolvand: no file " + (tolvand.dir / "none.tar").string() + "\n"},
        {"a cut archive",
         whole.substr(0, 512 + go.size() / 2),
         {"import", "bad.tar"},
         "tolvand: the tar archive is cut off\n"},
        {"a folder that names no pack",
         tarMember("cobol@1.0/grammar.so", go) + end,
         {"import", "bad.tar"},
         "tolvand: cobol@1.0: not a pack this tolvand knows\n"},
        {"a path out of the folder",
         tarMember("../go@" + goVersion + "/grammar.so", go) + end,
         {"import", "bad.tar"},
         "tolvand: bad path in the archive: ../go@" + goVersion + "/grammar.so\n"},
        {"an absolute path",
         tarMember("/go@" + goVersion + "/grammar.so", go) + end,
         {"import", "bad.tar"},
         "tolvand: bad path in the archive: /go@" + goVersion + "/grammar.so\n"},
        {"a changed grammar",
         tarMember("go@" + goVersion + "/grammar.so", changedGo) + end,
         {"import", "bad.tar"},
         "tolvand: go: sha256 ",
         true},
        {"export into a folder that is not there",
         "",
         {"export", "none/packs.tar"},
         "tolvand: cannot create a temporary file beside ",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case with an archive overwrites bad.tar. The runs start in the same folder, so the
        // bare name in the arguments finds it.
        if (!c.archive.empty()) writeFileAtomically(tolvand.dir / "bad.tar", c.archive);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--data", data.string()});
        const PacksRun refused = tolvand.run(arguments);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.out, "");
        // A prefix is used where the rest of the message is not spelled out in the table. The
        // first newline must then also be the last character, which proves there is just one line.
        if (c.prefix)
            EXPECT_TRUE(refused.err.starts_with(c.error) && refused.err.find('\n') + 1 == refused.err.size())
                << refused.err;
        else EXPECT_EQ(refused.err, c.error);
        EXPECT_EQ(tolvand.installed(data), (std::vector<std::string>{"twig", "html"}));  // nothing half done
    }
    // The well-formed archive goes in, so the refusals above were the archives' own.
    writeFileAtomically(tolvand.dir / "bad.tar", whole);
    EXPECT_EQ(tolvand.run({"import", "bad.tar", "--data", data.string()}).out, "imported go\n");
}

TEST(PacksProgram, OneFailedDownloadFailsTheInstallButKeepsTheOthers) {
    PacksProgram tolvand;
    const std::filesystem::path data = tolvand.dir / "data";
    // A pack source that has lua's grammar object and not go's.
    const std::filesystem::path source = tolvand.dir / "source";
    // A URL is the program's pack source followed by a relative path. Cutting the source off and
    // putting the rest below the test's folder gives the place where the child will look.
    const std::string luaURL = *PackManifest::entry("lua")->url;
    const std::string programSource = PackManifest::packSource();
    ASSERT_TRUE(luaURL.starts_with(programSource));
    const std::filesystem::path lua = source / luaURL.substr(programSource.size());
    std::filesystem::create_directories(lua.parent_path());
    writeFileAtomically(lua, builtGrammar("lua"));
    const std::string goURL = *PackManifest::entry("go")->url;
    // Never created: the path is needed only to spell out the two messages expected below.
    const std::filesystem::path missing = source / goURL.substr(programSource.size());

    // The source ends in a slash because the remainder cut from the URLs starts without one. The
    // empty folder argument selects the default working folder.
    const PacksRun install =
        tolvand.run({"install", "lua", "go", "--data", data.string()}, {}, "file://" + source.string() + "/");
    EXPECT_EQ(install.status, 1);
    EXPECT_EQ(install.out, "");
    // The missing file is reported twice, once for the pack that was skipped and once as the error
    // that ends the command.
    EXPECT_EQ(install.err, "tolvand: pack go not installed: no file " + missing.string() + "\n" +
                               "tolvand: go: no file " + missing.string() + "\n");
    // lua stays installed although the command failed, and comes last because that is its place in
    // the list.
    EXPECT_EQ(tolvand.installed(data), (std::vector<std::string>{"twig", "html", "lua"}));
}

}  // namespace
}  // namespace tolvan
