/*
 * Checks how the rows that refer to one table row are found and counted.
 * ReferencedByModel::references turns a table, the known tables and the row's values into labelled
 * references with filters; show takes such a list and sends a count for each reference, a few at a
 * time, while countText, dimmed and counting report how far it has got. The fake client gives its
 * prepared answers in call order and holds deferred calls until release, so a test can put another
 * show or a stop between a count and its answer. After a release, ManualClock::drain lets the
 * waiting code run before results are read.
 */
#include "TolvanUI/models/table/ReferencedByModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui {
namespace {

using testing::TestClientExecutor;
using tolvan::testing::FakeClientPtr;
using tolvan::testing::FakeFailure;

// The keys are the ones this table holds towards others, so a table built without them refers to
// nothing. Fields not set here keep their defaults.
DBTable referencedTable(std::string schema, std::string name, std::vector<DBForeignKey> keys = {}) {
    DBTable t;
    t.schema = std::move(schema);
    t.name = std::move(name);
    t.foreignKeys = std::move(keys);
    return t;
}

// The two column lists are matched by position. The schema is that of the referenced table, not of
// the one holding the key, and stands last so that it can default to public.
DBForeignKey referencedKey(std::string name, std::vector<std::string> columns, std::string table,
                           std::vector<std::string> referenced, std::string schema = "public") {
    return DBForeignKey{std::move(name), std::move(columns), std::move(schema), std::move(table),
                        std::move(referenced)};
}

const DBTable kCustomers = referencedTable("public", "customers");

// Row values are passed in this same order, so {"7", "3", std::nullopt} means id 7, shop_id 3 and
// a name that is NULL.
std::vector<QueryResult::Column> referencedColumns() {
    return {{"id", "int4", {}, {}, {}}, {"shop_id", "int4", {}, {}, {}}, {"name", "text", {}, {}, {}}};
}

// Eight tables go in and six references come out. Invoices holds two keys to customers, so its
// labels need the column to tell them apart, while orders gets by with the table name. Upper and
// lower case count in the order: Invoices stands before customers. The key from customers to
// itself is kept like the others.
TEST(ReferencedByModel, FindsEveryKeyThisRowFillsLabelledAndOrdered) {
    const std::vector<DBTable> tables = {
        referencedTable("public", "orders", {referencedKey("orders_customer", {"customer_id"}, "customers", {"id"})}),
        referencedTable("public", "Invoices",
                        {referencedKey("inv_payer", {"payer_id"}, "customers", {"id"}),
                         referencedKey("inv_receiver", {"receiver_id"}, "customers", {"id"})}),
        referencedTable("billing", "notes", {referencedKey("notes_customer", {"customer_id"}, "customers", {"id"})}),
        referencedTable("public", "visits",
                        {referencedKey("visits_both", {"shop", "customer"}, "customers", {"shop_id", "id"})}),
        // Points at the row's name, which is NULL here, so it is left out.
        referencedTable("public", "aliases", {referencedKey("aliases_name", {"name"}, "customers", {"name"})}),
        // A key to another table, and one of another schema's customers.
        referencedTable("public", "items",
                        {referencedKey("items_order", {"order_id"}, "orders", {"id"}),
                         referencedKey("items_other", {"c"}, "customers", {"id"}, "other")}),
        // Unequal column counts and a referenced column the row lacks.
        referencedTable("public", "broken",
                        {referencedKey("broken_a", {"a", "b"}, "customers", {"id"}),
                         referencedKey("broken_b", {"x"}, "customers", {"missing"})}),
        referencedTable("public", "customers", {referencedKey("customers_parent", {"parent_id"}, "customers", {"id"})}),
    };
    const auto found = ReferencedByModel::references(kCustomers, tables, referencedColumns(), {"7", "3", std::nullopt});
    std::vector<QString> labels;
    for (const auto& r : found) labels.push_back(r.label);
    EXPECT_EQ(labels, (std::vector<QString>{"Invoices.payer_id", "Invoices.receiver_id", "customers",
                                            "notes.customer_id", "orders", "visits"}));
    // Last in the expected order. Its key pairs shop with shop_id and customer with id, so the
    // filters take 3 and then 7, following the key's column order and not the row's.
    const auto& visits = found.back();
    EXPECT_EQ(visits.filters, (std::vector<Filter>{Filter::equals("shop", "3"), Filter::equals("customer", "7")}));
    EXPECT_EQ(visits.id, QStringLiteral("public.visits.visits_both"));
    EXPECT_EQ(ReferencedByModel::helpText(visits), QStringLiteral("Open visits where shop = 3 and customer = 7."));
    EXPECT_EQ(ReferencedByModel::originLabel(QStringLiteral("customers #7")),
              QStringLiteral("Referenced by customers #7"));

    // With NULL in each column no key can be filled, so the result is empty even though the tables
    // are the same.
    EXPECT_TRUE(ReferencedByModel::references(kCustomers, tables, referencedColumns(),
                                              {std::nullopt, std::nullopt, std::nullopt})
                    .empty());
}

// The model's executor is built from client and clock, so both have to be declared above it:
// members are constructed in that order and destroyed in reverse.
struct ReferencedByRig {
    ManualClock clock;
    FakeClientPtr client;
    ReferencedByModel model{TestClientExecutor::calls(client, clock)};

    // n references, each from its own table, to customers(id).
    static std::vector<ReferencedByModel::Reference> refs(int n, const std::string& value) {
        std::vector<DBTable> tables;
        for (int i = 0; i < n; ++i) {
            const std::string name = "t" + std::to_string(i);
            tables.push_back(
                referencedTable("public", name, {referencedKey(name + "_fk", {"customer_id"}, "customers", {"id"})}));
        }
        // Only the first value matters, as each generated key points at id; the other two just
        // fill the remaining columns.
        return ReferencedByModel::references(kCustomers, tables, referencedColumns(), {value, "1", "x"});
    }
};

// Six references meet a limit of four: four calls at first, a fifth after one answer, six once the
// rest are released.
TEST(ReferencedByModel, CountsAtMostFourAtATimeAndShowsEachAsItArrives) {
    ReferencedByRig rig;
    rig.client->deferNext("count", 6);
    // Handed out in call order, so references 0 to 4 get 5, 0, 12, 1 and 2, and the sixth meets
    // the failure.
    for (int rows : {5, 0, 12, 1, 2}) rig.client->answer("count", RowCount{rows, true, 1});
    rig.client->fail("count", FakeFailure::Busy);
    const auto refs = ReferencedByRig::refs(6, "7");
    rig.model.show("pg", refs, QStringLiteral("customers #7"), 0);
    EXPECT_TRUE(rig.model.counting());
    EXPECT_EQ(rig.client->callCount("count"), 4u);
    // The placeholder also stands for the two references whose counts have not been sent yet.
    for (const auto& r : refs) EXPECT_EQ(rig.model.countText(r.id), QStringLiteral("…"));

    const auto sent = rig.client->calls("count").front().args;
    EXPECT_EQ(sent[0], "pg");
    EXPECT_EQ(sent[1]["table"], "t0");
    EXPECT_EQ(sent[1]["limit"], 500);
    EXPECT_EQ(sent[1]["filters"][0]["column"], "customer_id");

    ASSERT_TRUE(rig.client->release("count"));
    ManualClock::drain();
    EXPECT_EQ(rig.client->callCount("count"), 5u);  // a lane freed, the next count went out
    EXPECT_EQ(rig.model.countText(refs[0].id), QStringLiteral("5"));
    while (rig.client->release("count")) ManualClock::drain();
    ManualClock::drain();
    EXPECT_EQ(rig.client->callCount("count"), 6u);
    EXPECT_FALSE(rig.model.counting());
    // Zero is dimmed because no row refers from there. A failed count shows a question mark and
    // stays undimmed, since it says nothing about how many rows there are.
    const struct Case {
        int ref;
        const char* text;
        bool dimmed;
    } cases[] = {{0, "5", false}, {1, "0", true}, {2, "12", false}, {5, "?", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        EXPECT_EQ(rig.model.countText(refs[std::size_t(c.ref)].id), QString::fromUtf8(c.text));
        EXPECT_EQ(rig.model.dimmed(refs[std::size_t(c.ref)].id), c.dimmed);
    }
}

// The false in RowCount says the number is not exact. The text then gets a tilde and the digits
// are grouped, so 1204331 becomes ~1,204,331.
TEST(ReferencedByModel, AnEstimateIsMarked) {
    ReferencedByRig rig;
    rig.client->answer("count", RowCount{1204331, false, 0});
    const auto refs = ReferencedByRig::refs(1, "7");
    rig.model.show("pg", refs, QStringLiteral("customers #7"), 0);
    ManualClock::drain();
    EXPECT_EQ(rig.model.countText(refs[0].id), QStringLiteral("~1,204,331"));
}

// A reference's id is made of schema, table and key name, not of the row's values, so both rows
// use the same id here. The late 111 would therefore show up under the second row unless the model
// tells the two apart, and it must not end counting while 222 is still out.
TEST(ReferencedByModel, AnotherRowDropsTheOlderCountsAndOnlyTheNewestEndsCounting) {
    const struct Case {
        const char* name;
        QString secondTitle;
        int secondIndex;
        std::string secondValue;
    } cases[] = {
        {"another row", QStringLiteral("customers #8"), 1, "8"},
        // A reload put other key values at the same place under the same title.
        {"same place, other values", QStringLiteral("customers #7"), 0, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReferencedByRig rig;
        rig.client->deferNext("count", 2);
        rig.client->answer("count", RowCount{111, true, 1});
        rig.client->answer("count", RowCount{222, true, 1});
        const auto first = ReferencedByRig::refs(1, "7");
        rig.model.show("pg", first, QStringLiteral("customers #7"), 0);
        const auto second = ReferencedByRig::refs(1, c.secondValue);
        rig.model.show("pg", second, c.secondTitle, c.secondIndex);
        // The second count goes out at once, since the first takes only one of the four slots.
        EXPECT_EQ(rig.client->callCount("count"), 2u);

        ASSERT_TRUE(rig.client->release("count"));  // the first row's answer, late
        ManualClock::drain();
        EXPECT_EQ(rig.model.countText(second[0].id), QStringLiteral("…"));
        EXPECT_TRUE(rig.model.counting());
        ASSERT_TRUE(rig.client->release("count"));
        ManualClock::drain();
        EXPECT_EQ(rig.model.countText(second[0].id), QStringLiteral("222"));
        EXPECT_FALSE(rig.model.counting());
    }
}

// Showing another row does not take back counts already sent. They hold their slots until they
// answer, so the limit of four spans rows and quick browsing cannot pile up calls.
TEST(ReferencedByModel, CountsOfARowShownBeforeKeepTheirSlotsUntilTheyAnswer) {
    ReferencedByRig rig;
    rig.client->deferNext("count", 8);
    // The answer equals the call's number, so a text shown later tells which call it came from.
    for (int rows = 1; rows <= 8; ++rows) rig.client->answer("count", RowCount{rows, true, 1});
    const auto first = ReferencedByRig::refs(4, "7");
    rig.model.show("pg", first, QStringLiteral("customers #7"), 0);
    const auto second = ReferencedByRig::refs(4, "8");
    rig.model.show("pg", second, QStringLiteral("customers #8"), 1);
    ManualClock::drain();
    // The first row's four counts are still on their way: nothing more is sent.
    EXPECT_EQ(rig.client->callCount("count"), 4u);

    ASSERT_TRUE(rig.client->release("count"));
    ManualClock::drain();
    EXPECT_EQ(rig.client->callCount("count"), 5u);
    EXPECT_EQ(rig.model.countText(second[0].id), QStringLiteral("…"));  // the late answer was the first row's

    // A third row: the second row's count that waited for a slot gives up.
    const auto third = ReferencedByRig::refs(1, "9");
    rig.model.show("pg", third, QStringLiteral("customers #9"), 2);
    while (rig.client->release("count")) ManualClock::drain();
    ManualClock::drain();
    // Calls 1 to 4 were the first row's, 5 the second's and 6 the third's. Had the second row's
    // three waiting counts gone out too, there would be nine.
    EXPECT_EQ(rig.client->callCount("count"), 6u);
    EXPECT_EQ(rig.model.countText(third[0].id), QStringLiteral("6"));
    EXPECT_FALSE(rig.model.counting());
}

// Equal references, title and index mean the same row, so the second show sends nothing and the
// texts stay. Treated as a new row, it would count both references again.
TEST(ReferencedByModel, TheSameRowKeepsItsCounts) {
    ReferencedByRig rig;
    // Answers any number of calls, so a needless recount shows up as a higher call count instead
    // of running out of answers.
    rig.client->answerAlways("count", RowCount{3, true, 1});
    const auto refs = ReferencedByRig::refs(2, "7");
    rig.model.show("pg", refs, QStringLiteral("customers #7"), 0);
    ManualClock::drain();
    rig.model.show("pg", refs, QStringLiteral("customers #7"), 0);
    ManualClock::drain();
    EXPECT_EQ(rig.client->callCount("count"), 2u);
    EXPECT_EQ(rig.model.countText(refs[1].id), QStringLiteral("3"));
}

// Stopping ends counting at once, without waiting for the call that is still out. Its late answer
// must leave the placeholder standing.
TEST(ReferencedByModel, StoppingDropsAnswersStillOnTheirWay) {
    ReferencedByRig rig;
    rig.client->deferNext("count");
    rig.client->answer("count", RowCount{3, true, 1});
    const auto refs = ReferencedByRig::refs(1, "7");
    rig.model.show("pg", refs, QStringLiteral("customers #7"), 0);
    // Created after show, so signals from show itself are not counted. The one expected belongs to
    // stop; a second would mean the dropped answer still reached the view.
    QSignalSpy changed(&rig.model, &ReferencedByModel::changed);
    rig.model.stop();
    EXPECT_FALSE(rig.model.counting());
    rig.client->release("count");
    ManualClock::drain();
    EXPECT_EQ(rig.model.countText(refs[0].id), QStringLiteral("…"));
    EXPECT_EQ(changed.count(), 1);
}

}  // namespace
}  // namespace tolvan::ui
