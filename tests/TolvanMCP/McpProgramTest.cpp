// `tolvand mcp` as an agent runs it: the real program started as a child
// process, driven line by line over its standard input and output, reading a
// real box (tolvand on a temporary data folder) over its agent socket.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "mcp-server/JSONValue.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace tolvan {
namespace {

using testing::ChildProgram;

// Only a hang reaches this: every wait ends on an event of the program.
constexpr int kProgramHangMillis = 60'000;

// Makes a table of 600 rows, more than the 500 a query answer shows, with a column whose name gets
// it masked. The function returns void because the ASSERT macros need that; a failed one leaves
// this function but does not stop its caller.
void makeShopDatabase(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql = "create table orders (id integer primary key, note text, api_key text);";
    // The recursive query counts i from 1 to 600, so row 101 holds 'order 101' and 'k101'. The
    // masking and limit checks in DatabaseTools depend on these rows.
    sql +=
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 600) "
        "insert into orders select i, 'order ' || i, 'k' || i from n;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// For SQLite the database field holds the full file path. The agents flag alone decides whether
// the mcp program may query the connection.
DBConnection sqliteConnection(std::string id, std::string name, const std::filesystem::path& file, bool agents) {
    DBConnection c;
    c.id = std::move(id);
    c.name = std::move(name);
    c.kind = DBKind::sqlite();
    c.host = "";
    c.database = file.string();
    c.agentQueries = agents;
    return c;
}

// The id is random, but the creation time is fixed: 1738315800000 is 2025-01-31T09:30:00Z.
Card programCard(CardBody body) {
    Card card;
    card.id = Uuid::random();
    card.createdAt = Timestamp::fromMillis(1738315800000);
    card.body = std::move(body);
    return card;
}

// A box with a project, two SQLite connections (one that allows agents) and
// a saved workspace holding every kind of card.
class McpBox {
public:
    // The order of steps counts: folders, database and connections file must exist before the
    // daemon starts, and its sockets must exist before the admin client connects. A throw here
    // fails the suite's setup.
    McpBox() {
        ensureDirectory(data, 0700);
        ensureDirectory(data / "sock", 0700);
        makeShopDatabase(dir / "shop.db");
        // Whether agents may query is only ever set on the computer itself,
        // so the connections are written before the box starts.
        const nlohmann::json connections =
            std::vector<DBConnection>{sqliteConnection("locked", "Locked", dir / "shop.db", false),
                                      sqliteConnection("shop", "Shop DB", dir / "shop.db", true)};
        writeFileAtomically(data / "connections.json", connections.dump());

        // The watch is set before the daemon starts. A socket that appears between the exists
        // check and the poll has then already queued an event, so the wait cannot miss it.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ::inotify_add_watch(watch, (data / "sock").c_str(), IN_CREATE);
        daemon.emplace(TOLVAND_PROGRAM, std::vector<std::string>{"--no-tcp", "--data", data.string()},
                       dir / "daemon.log");
        // Two sockets appear in this folder, so an event may belong to the other one; the loop
        // looks for the agent socket again after each wake-up. A timeout (0) and a failed poll
        // (-1) both throw.
        while (!std::filesystem::exists(agentSocket())) {
            pollfd fd{watch, POLLIN, 0};
            if (::poll(&fd, 1, kProgramHangMillis) != 1) throw std::runtime_error("tolvand did not start");
            char events[4096];
            // Reading takes the queued events away; otherwise the next poll would return at once
            // and the loop would spin.
            [[maybe_unused]] const auto got = ::read(watch, events, sizeof events);
        }
        ::close(watch);

        // Setup writes through tolvand.sock, not through the agent socket that the mcp program
        // uses.
        const auto admin = socketClient((data / "sock" / "tolvand.sock").string());
        // "gone" names no connection in the file written above. WorkspaceTools expects the listing
        // to show shop and locked without it.
        admin->saveProject(Project::make("shop", "Shop", {"app"}, {}, {"shop", "locked", "gone"}));
        // The workspace is created first to get its id, then filled in and saved. The id is kept
        // as text because tool calls pass it that way.
        Investigation saved = admin->createInvestigation(NewInvestigation{"Slow orders", std::string("shop")});
        QueryResult result;
        // One column and two rows, the second without a value: read_workspace is expected to print
        // them as 1 and NULL.
        result.columns = {{"id", "integer", std::nullopt, std::nullopt, std::nullopt}};
        result.rows = {{std::string("1")}, {std::nullopt}};
        result.ranAt = Timestamp::fromMillis(1738315800000);
        // Only the state, exit code and start time are set here, and the run is expected to read
        // "exit 2, ?, started 2025-01-31T09:30:00Z".
        ShellRun run;
        run.status.state = ShellState::Exited;
        run.status.exitCode = 2;
        run.status.startedAt = Timestamp::fromMillis(1738315800000);
        run.output = ShellOutput::fromLines({{"make: *** no rule", true}});
        saved.note = "checkout is slow since Tuesday";
        // The order here gives the card numbers the tests use: note 1, sql 2, diff 3, file 4,
        // table 5, log 6, shell 7. Add new cards at the end, and update the checks that expect 7
        // cards.
        saved.cards = {
            programCard(CardBody{CardBody::Note{"the index on orders.created_at is missing"}}),
            programCard(CardBody{CardBody::Sql{"shop", "select id from orders", result}}),
            programCard(CardBody{CardBody::Diff{"app", "main", "WORKTREE", {"a.go"}, std::nullopt}}),
            programCard(CardBody{CardBody::File{"web", "src/app.ts", FileDraft{"x", std::nullopt}}}),
            programCard(CardBody{CardBody::Table{"shop", "main", "orders", {}, std::nullopt}}),
            programCard(CardBody{CardBody::Log{"app", "main", std::nullopt, std::nullopt}}),
            programCard(CardBody{
                CardBody::Shell{"app", "make test", std::nullopt, {run}, std::nullopt, std::nullopt, std::nullopt}}),
        };
        // This can be set only once the cards exist, since it points at the first card's random
        // id. It is what yields "opened from: card 1" on card 2.
        saved.cards[1].origin = Provenance{saved.cards[0].id, "the note"};
        saved = admin->saveInvestigation(saved);
        workspace = saved.id.text();
    }
    // Waits for the daemon to end before the members are destroyed, so it is not still using the
    // data folder when dir goes away. The check covers a daemon that was never started.
    ~McpBox() {
        if (daemon) {
            ::kill(daemon->pid(), SIGTERM);
            daemon->wait();
        }
    }

    std::filesystem::path agentSocket() const { return data / "sock" / "agent.sock"; }
    // Starts a new mcp process per call. Without arguments it is pointed at this box's data
    // folder; any arguments replace that default, as NoBoxListening does with --socket. The size
    // is tested after "mcp" was put in front, so 1 means that the caller gave none.
    ChildProgram mcp(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), "mcp");
        if (arguments.size() == 1) arguments.insert(arguments.end(), {"--data", data.string()});
        return ChildProgram(TOLVAND_PROGRAM, arguments, dir / "mcp.log", ChildProgram::Input::Pipe);
    }

    // Members are built in this order and destroyed in reverse: data needs dir, and daemon goes
    // before both.
    testing::TempDir dir;
    std::filesystem::path data = dir / "data";
    std::optional<ChildProgram> daemon;
    std::string workspace;
};

// One box serves the whole suite, while each test starts its own mcp process. What a test saves in
// the box stays for the tests after it, so a test that adds a workspace must remove it again.
class McpProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { box = new McpBox(); }
    // Deleting the box runs its destructor, which stops the daemon.
    static void TearDownTestSuite() {
        delete box;
        box = nullptr;
    }

    // The answer to one request, parsed.
    static JSONValue ask(ChildProgram& program, const std::string& line) {
        // Use this only for lines that get an answer. After a notification, line() would wait for
        // output that does not come, so those go through send alone.
        program.send(line);
        const std::optional<std::string> answer = program.line();
        // line() gives nothing once the program's output has ended, so an early exit shows up here
        // together with the request that caused it.
        if (!answer) throw std::runtime_error("no answer to " + line);
        return JSONValue::parse(*answer);
    }
    // A tool call's text and whether it was an error.
    static std::pair<std::string, bool> call(ChildProgram& program, const std::string& tool,
                                             const std::string& arguments) {
        // The arguments are pasted in as JSON text, so the caller must pass a valid object such as
        // {"card":9} and escape any quotes inside strings.
        const JSONValue answer = ask(program, R"({"jsonrpc":"2.0","id":9,"method":"tools/call","params":{"name":")" +
                                                  tool + R"(","arguments":)" + arguments + "}}");
        // The two kinds of failure part here. A protocol error has no result and throws, while a
        // tool that fails still gives a result and is returned with true as the second value.
        const JSONValue* result = answer["result"];
        if (!result) throw std::runtime_error("not a result: " + answer.dump());
        // Takes the text of the first content entry and leaves any others unread.
        return {*(*(*result)["content"]->arrayValue())[0]["text"]->stringValue(), *(*result)["isError"]->boolValue()};
    }

    static McpBox* box;
};

McpBox* McpProgramTest::box = nullptr;

// Covers the protocol itself in one process, so the later requests also show that the earlier
// errors did not end the program or shift its answers.
TEST_F(McpProgramTest, SpeaksJsonRpcLineByLine) {
    ChildProgram program = box->mcp();
    for (const char* version : {"2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05", "2023-01-01"}) {
        SCOPED_TRACE(version);
        const JSONValue answer =
            ask(program, std::string(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":")") +
                             version + R"(","capabilities":{}}})");
        // The last version in the list is unknown to the server, which then offers its newest one.
        const std::string expected = std::string(version) == "2023-01-01" ? "2025-11-25" : version;
        EXPECT_EQ(*(*answer["result"])["protocolVersion"], JSONValue(expected));
    }
    // Notifications and answers from the client get nothing; the next request's answer comes next.
    program.send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    program.send(R"({"jsonrpc":"2.0","id":7,"result":{}})");
    program.send("   ");
    // ask takes whatever line comes next, so an answer to one of the three lines above would be
    // read here and fail the comparison.
    EXPECT_EQ(ask(program, R"({"jsonrpc":"2.0","id":2,"method":"ping"})").dump(),
              R"({"id":2,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(ask(program, "{oops").dump(),
              R"({"error":{"code":-32700,"message":"parse error: not json"},"id":null,"jsonrpc":"2.0"})");
    EXPECT_EQ(
        ask(program, R"([{"id":1,"method":"ping"}])").dump(),
        R"j({"error":{"code":-32600,"message":"one json-rpc object per line (batches are not supported)"},"id":null,"jsonrpc":"2.0"})j");
    EXPECT_EQ(ask(program, R"({"id":"a/b","method":"nope"})").dump(),
              R"({"error":{"code":-32601,"message":"method not found: nope"},"id":"a/b","jsonrpc":"2.0"})");
    // A line far over the limit is refused without being kept, and the next line is read as usual.
    EXPECT_EQ(ask(program, R"({"id":3,"method":"ping","pad":")" + std::string(3'000'000, 'p') + "\"}").dump(),
              R"({"error":{"code":-32600,"message":"message longer than 1000000 bytes"},"id":null,"jsonrpc":"2.0"})");
    EXPECT_EQ(ask(program, R"({"id":4,"method":"ping"})").dump(), R"({"id":4,"jsonrpc":"2.0","result":{}})");
    const JSONValue tools = ask(program, R"({"id":5,"method":"tools/list"})");
    EXPECT_EQ((*tools["result"])["tools"]->arrayValue()->size(), 7u);
    // End of input is how a client stops the program: it writes nothing more and exits with 0.
    program.closeInput();
    EXPECT_EQ(program.line(), std::nullopt);
    EXPECT_EQ(program.wait(), 0);
}

// Reads the saved workspace through all four workspace tools, checking the answers' wording as
// well as which failures are reported as tool errors.
TEST_F(McpProgramTest, WorkspaceTools) {
    ChildProgram program = box->mcp();
    auto [list, listFailed] = call(program, "list_workspaces", "{}");
    EXPECT_FALSE(listFailed);
    // The box keeps only the ids it knows in a project.
    EXPECT_NE(list.find("project shop \"Shop\"\n  connections: shop (\"Shop DB\", sqlite, local), locked "
                        "(\"Locked\", sqlite, local)\n  - [" +
                        box->workspace + "] \"Slow orders\": 7 cards, updated "),
              std::string::npos)
        << list;
    // Projects are looked up by id and case counts: the id is shop, and Shop is only its display
    // name.
    EXPECT_EQ(call(program, "list_workspaces", R"({"project":"Shop"})"),
              std::make_pair(std::string("no project Shop on this box"), true));

    auto [workspace, workspaceFailed] = call(program, "read_workspace", R"({"workspace":")" + box->workspace + "\"}");
    EXPECT_FALSE(workspaceFailed);
    // Each fragment is searched for on its own, so text between them may change freely. Some stop
    // early on purpose: the diff line ends at the parenthesis, which leaves the reason open, and
    // the project line ends before the creation time.
    for (const std::string& expected : {
             "workspace [" + box->workspace + "] \"Slow orders\"\nproject: shop, 7 cards, created ",
             std::string("\nworkspace note: \"checkout is slow since Tuesday\"\n"),
             std::string("## card 1 \u00b7 note\n"),
             std::string("## card 2 \u00b7 sql\n"),
             std::string("opened from: card 1, \"the note\"\nconnection: shop (\"Shop DB\", sqlite, local)\n"),
             std::string("rows 1-2 of 2:\n<user-data>\n| id |\n| --- |\n| 1 |\n| NULL |\n</user-data>\n"),
             std::string("## card 3 \u00b7 diff\nid: "),
             std::string("files: could not be read now ("),
             std::string("## card 4 \u00b7 file\n"),
             std::string("unsaved draft: 1 line, 1 bytes, not shared here"),
             std::string("## card 5 \u00b7 table\n"),
             std::string("## card 6 \u00b7 log\n"),
             std::string("## card 7 \u00b7 shell\n"),
             std::string("run 1 of 1 (the newest): exit 2, ?, started 2025-01-31T09:30:00Z\n"),
         }) {
        SCOPED_TRACE(expected);
        EXPECT_NE(workspace.find(expected), std::string::npos) << workspace;
    }
    // The card number is passed as a string here and as an integer in the next call; both are
    // accepted.
    auto [card, cardFailed] = call(program, "read_card", R"({"workspace":")" + box->workspace + R"(","card":"2"})");
    EXPECT_FALSE(cardFailed);
    EXPECT_NE(card.find(", card 2 of 7\n"), std::string::npos);
    EXPECT_EQ(call(program, "read_card", R"({"workspace":")" + box->workspace + R"(","card":9})"),
              std::make_pair(std::string("the workspace has 7 cards, no card 9"), true));
    EXPECT_EQ(call(program, "read_workspace", R"({"workspace":"nope"})"),
              std::make_pair(std::string("nope is not a workspace id: a uuid from list_workspaces"), true));
    // This id is well formed but unknown, so the refusal comes from the box and carries its prefix
    // and error code. The malformed "nope" above gets the tool's own message instead.
    const auto [unknown, unknownFailed] =
        call(program, "read_workspace", R"({"workspace":"00000000-0000-4000-8000-000000000000"})");
    EXPECT_TRUE(unknownFailed);
    EXPECT_TRUE(unknown.starts_with("the box says: ")) << unknown;
    EXPECT_TRUE(unknown.ends_with(" (not_found)")) << unknown;

    // The note says "index" in lower case, so the match shows that the search ignores case, while
    // the answer repeats the query as it was typed.
    auto [found, foundFailed] = call(program, "search_notes", R"({"query":"INDEX"})");
    EXPECT_FALSE(foundFailed);
    EXPECT_TRUE(found.starts_with("1 match for \"INDEX\" in 1 workspace.\n")) << found;
    EXPECT_NE(found.find("card 1 (note): \"the index on orders.created_at is missing\""), std::string::npos);
    EXPECT_EQ(call(program, "search_notes", R"({"query":"x"})"),
              std::make_pair(std::string("query is required, at least 2 characters"), true));
}

// Follows the path an agent takes: list the connections, look at the schema, then query. The
// refusals come after that.
TEST_F(McpProgramTest, DatabaseTools) {
    ChildProgram program = box->mcp();
    auto [connections, connectionsFailed] = call(program, "list_connections", "{}");
    EXPECT_FALSE(connectionsFailed);
    EXPECT_TRUE(connections.starts_with("2 database connections on this box. Queries are read-only")) << connections;
    // The connection stores the full path, but the answer is expected to show just the file name.
    EXPECT_NE(
        connections.find("\n- shop: \"Shop DB\", sqlite, local, database \"shop.db\"\n  queries: allowed (read-only)"),
        std::string::npos);
    EXPECT_NE(connections.find("\n- locked: \"Locked\", sqlite, local, database \"shop.db\"\n  queries: not allowed"),
              std::string::npos);

    auto [tables, tablesFailed] = call(program, "schema", R"({"connection":"shop"})");
    EXPECT_FALSE(tablesFailed);
    EXPECT_TRUE(tables.starts_with("1 table on shop (SQLite). schema with table gives one in full.\n")) << tables;
    // ORDERS finds the table orders, so table names match without regard to case, unlike project
    // ids.
    auto [table, tableFailed] = call(program, "schema", R"({"connection":"shop","table":"ORDERS"})");
    EXPECT_FALSE(tableFailed);
    EXPECT_NE(table.find("- id integer primary key\n"), std::string::npos) << table;
    EXPECT_EQ(call(program, "schema", R"({"connection":"shop","table":"nope"})"),
              std::make_pair(std::string("no table nope on shop: schema with search finds names"), true));

    // The parameter 100 is bound to the question mark, so the first row is 101. The limit comes as
    // the string "3" and still counts as 3. The key k101 is replaced because of its column's name.
    auto [rows, rowsFailed] =
        call(program, "query",
             R"({"connection":"shop","sql":"select id, api_key from orders where id > ?","params":[100],"limit":"3"})");
    EXPECT_FALSE(rowsFailed);
    EXPECT_TRUE(rows.starts_with("query on shop: 3 rows, 3 shown, ")) << rows;
    EXPECT_NE(
        rows.find(
            "masked columns (the name looks like a secret): api_key\n<user-data>\n| id | api_key |\n| --- | --- |\n"
            "| 101 | [redacted] |\n"),
        std::string::npos)
        << rows;
    // The limit of 9999 is lowered to 500 rather than refused. The table needs more than 500 rows
    // for this to show, and it has 600.
    auto [many, manyFailed] =
        call(program, "query", R"({"connection":"shop","sql":"select * from orders","limit":9999})");
    EXPECT_FALSE(manyFailed);
    EXPECT_NE(many.find(" 500 shown, "), std::string::npos) << many.substr(0, 300);

    // Both connections open the same file, so the refusal can come only from the agentQueries flag
    // being false on this one.
    const auto [locked, lockedFailed] = call(program, "query", R"({"connection":"locked","sql":"select 1"})");
    EXPECT_TRUE(lockedFailed);
    EXPECT_TRUE(locked.starts_with("the box says: agents may not query Locked")) << locked;
    EXPECT_TRUE(locked.ends_with("(forbidden)")) << locked;
    // Only the prefix is checked, which leaves the wording of the refusal open. This connection
    // does allow agents, so it is the statement that is turned down.
    const auto [write, writeFailed] = call(program, "query", R"({"connection":"shop","sql":"delete from orders"})");
    EXPECT_TRUE(writeFailed);
    EXPECT_TRUE(write.starts_with("the box says: ")) << write;
    // A limit that is too small is an error, whereas one that is too large is lowered.
    EXPECT_EQ(call(program, "query", R"({"connection":"shop","sql":"select 1","limit":0})"),
              std::make_pair(std::string("limit must be a whole number \u2265 1"), true));
    EXPECT_EQ(call(program, "query", R"({"connection":"shop"})"),
              std::make_pair(std::string("sql is required: one statement"), true));
}

// A note of one line too long for the answer keeps as much of that line as
// the answer takes, cut between two characters (each here two code points,
// so a cut between code points would split one), and says that it cut. The
// padding moves the cut across every byte of a character.
TEST_F(McpProgramTest, ReadCardCutsALongLineWithinItAtACharacter) {
    // Creating and deleting workspaces goes through the admin socket; the mcp process only reads
    // them.
    const auto admin = socketClient((box->data / "sock" / "tolvand.sock").string());
    const std::string character = "\U0001F44D\U0001F3FD";  // thumbs up, skin tone: one character, 8 bytes
    ChildProgram program = box->mcp();
    // The character takes 8 bytes, so paddings 0 to 7 cover every offset at which a byte limit can
    // fall within it.
    for (std::size_t padding = 0; padding < character.size(); ++padding) {
        SCOPED_TRACE(padding);
        // Whole characters are added up to 80,000 bytes: 10,000 of them with no padding, 9,999
        // with a padding of 1. That is well over what one answer may hold.
        std::string text(padding, 'a');
        while (text.size() + character.size() <= 80'000) text += character;
        Investigation saved = admin->createInvestigation(NewInvestigation{"Long line", std::nullopt});
        saved.cards = {programCard(CardBody{CardBody::Note{text}})};
        saved = admin->saveInvestigation(saved);

        const auto [card, failed] =
            call(program, "read_card", R"({"workspace":")" + saved.id.text() + R"(","card":1})");
        // Deleted before the checks, because a failed ASSERT leaves the test at once and the
        // workspace would stay in the shared box.
        admin->deleteInvestigation(saved.id);
        EXPECT_FALSE(failed);
        EXPECT_LE(card.size(), 60'000u);
        // The kept text lies between the opening tag and the cut marker. The 12 used below is the
        // length of the opening tag with its newline.
        const std::size_t start = card.find("<user-data>\n");
        const std::size_t end = card.find(" [line cut]\n</user-data>\n\n[cut: the answer was ");
        ASSERT_NE(start, std::string::npos) << card.substr(0, 2000);
        ASSERT_NE(end, std::string::npos) << card.substr(0, 2000);
        const std::string kept = card.substr(start + 12, end - start - 12);
        EXPECT_TRUE(text.starts_with(kept));
        // Without the padding, the kept part must be a multiple of 8 bytes. A cut between the two
        // code points would leave a remainder of 4.
        EXPECT_EQ((kept.size() - padding) % character.size(), 0u) << kept.size();
        // One more character and the marker's line would pass the 59800 bytes an answer keeps.
        EXPECT_GT(end + character.size() + std::string_view(" [line cut]\n").size(), 59'800u) << end;
    }
}

TEST_F(McpProgramTest, NoBoxListening) {
    // Nothing creates the folder "elsewhere", so connecting fails with "No such file or
    // directory", which is part of the message expected below.
    const std::string missing = (box->dir / "elsewhere" / "agent.sock").string();
    ChildProgram program = box->mcp({"--socket", missing});
    // The handshake works without a box. The missing box shows up only as a tool error, and the
    // program keeps running until its input closes.
    EXPECT_EQ(*(*ask(program, R"({"id":1,"method":"initialize","params":{}})")["result"])["protocolVersion"],
              JSONValue("2025-11-25"));
    EXPECT_EQ(call(program, "list_connections", "{}"),
              std::make_pair("the box says: cannot reach localhost: no box at " + missing +
                                 ": No such file or directory (unreachable)",
                             true));
    program.closeInput();
    // Waiting for the exit first means that the program has finished writing its log before it is
    // read.
    EXPECT_EQ(program.wait(), 0);
    // A missing log reads as an empty string, so the search below fails instead of the read. It
    // looks for a part of the log because every program started by mcp() is given the same log
    // path.
    const std::string log = readFileIfExists(box->dir / "mcp.log", 1 << 20).value_or("");
    EXPECT_NE(log.find("tolvand mcp: no box at " + missing + " yet (start one: tolvand, or pass --socket)\n"),
              std::string::npos);
}

// Input that ends before the first request is a normal end, not an error: no output and exit code
// 0.
TEST_F(McpProgramTest, InputClosedAtOnce) {
    ChildProgram program = box->mcp();
    program.closeInput();
    EXPECT_EQ(program.line(), std::nullopt);
    EXPECT_EQ(program.wait(), 0);
}

}  // namespace
}  // namespace tolvan
