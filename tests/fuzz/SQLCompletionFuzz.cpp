// The caret context and the completion list of each dialect over a small
// schema, at a caret the input picks; also the filter bar's completion.

#include "TolvanCore/db/completion/SQLCompletion.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/db/DBKind.h"
#include "TolvanCore/db/completion/SQLContext.h"
#include "TolvanCore/db/schema/DBColumn.h"
#include "TolvanCore/db/schema/DBForeignKey.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// The foreign key links users.team_id to teams.id, so completion has a relation to follow between
// two tables. The view is the awkward case: its name holds a space and capitals, and one of its
// columns is named after a keyword, so in SQL both need quoting.
tolvan::DBSchema completionSchema() {
    tolvan::DBSchema schema;
    tolvan::DBTable users;
    users.schema = "public";
    users.name = "users";
    users.estimatedRows = 1200;
    users.columns = {{"id", "integer", false}, {"name", "text"}, {"team_id", "integer"}};
    users.primaryKey = {"id"};
    tolvan::DBForeignKey toTeams;
    toTeams.columns = {"team_id"};
    toTeams.referencedSchema = "public";
    toTeams.referencedTable = "teams";
    toTeams.referencedColumns = {"id"};
    users.foreignKeys = {toTeams};
    tolvan::DBTable teams;
    teams.schema = "public";
    teams.name = "teams";
    teams.columns = {{"id", "integer", false}, {"title", "text"}};
    tolvan::DBTable order;
    order.schema = "sales";
    order.name = "Order Items";
    order.kind = tolvan::DBTable::Kind::View;
    order.columns = {{"select", "jsonb"}, {"amount", "numeric(10,2)"}};
    schema.tables = {users, teams, order};
    return schema;
}

// The harness indexes this with choice % 4, so the number of entries and that divisor must change
// together.
const tolvan::SQLDialect::Family kCompletionFamilies[] = {
    tolvan::SQLDialect::Family::Postgres, tolvan::SQLDialect::Family::Sqlite, tolvan::SQLDialect::Family::Mysql,
    tolvan::SQLDialect::Family::Mariadb};

}  // namespace

// The first byte holds the choices, the second places the caret, and the rest is the text. A first
// byte of 22 (16 + 4 + 2) picks entry 2, Mysql, reads the text as UTF-16 units and passes a
// statement range.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tolvan::DBSchema schema = completionSchema();
    static const std::vector<std::string> recent = {"name", "users"};
    tolvan::fuzz::FuzzInput input(data, size);
    const std::uint8_t choice = input.takeByte();
    // Values 0 to 254 spread over the whole text: with 10 units, 127 gives 1270 / 254 = 5 and 254
    // gives 10, the very end.
    const std::size_t caretByte = input.takeByte();
    const tolvan::SQLDialect::Family family = kCompletionFamilies[choice % 4];
    const std::u16string text =
        (choice & 4) ? tolvan::fuzz::utf16Units(input.rest()) : tolvan::fuzz::widened(input.rest());
    // 255 puts the caret past the end, which callers may do and which is clamped.
    const std::size_t caret = caretByte == 255 ? text.size() + 3 : caretByte * text.size() / 254;

    // The filter bar completes against one table, here users, and this path returns before the
    // statement bit is looked at.
    if (choice & 8) {
        (void)tolvan::SQLCompletion::completeFilter(text, caret, schema.tables[0], recent, family);
        return 0;
    }
    (void)tolvan::SQLContext(text, caret, schema, tolvan::SQLDialect{family});
    std::optional<tolvan::SQLRange> statement;
    // The range is a start and a length, so a caret past the end would make it longer than the
    // text; the statement then stays unset.
    if ((choice & 16) && caret <= text.size()) statement = tolvan::SQLRange{0, caret};
    (void)tolvan::SQLCompletion::complete(text, caret, schema, recent, statement, family);
    return 0;
}
