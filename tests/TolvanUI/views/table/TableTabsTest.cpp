// The structure and DDL tabs of a table card, and the referenced-by section
// under its row panel: what they list, what Copy copies, what a click opens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanUI/models/cards/RowDetail.h"
#include "TolvanUI/views/deck/RowPanel.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/table/DDLView.h"
#include "TolvanUI/views/table/ReferencedBySection.h"
#include "TolvanUI/views/table/StructureView.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui {
namespace {

using testing::Shot;

using tolvan::testing::FakeClientPtr;

// Fixture for the whole file. The expected texts in the tests below are spelled out from these
// values, so a changed name, type, default or index definition here changes what those tests must
// expect.
DBTable tabsCustomers() {
    DBTable t;
    t.schema = "public";
    t.name = "customers";
    // The third value says whether the column may be null: false reads "not null" in the structure
    // view and true reads "null". The last value numbers the columns from 1.
    t.columns = {{"id", "int4", false, "nextval('customers_id_seq'::regclass)", 1},
                 {"shop_id", "int4", false, std::nullopt, 2},
                 {"name", "text", true, std::nullopt, 3}};
    t.primaryKey = {"id"};
    t.foreignKeys = {{"customers_shop_fk", {"shop_id"}, "public", "shops", {"id"}}};
    // Both flags are set for the index behind the primary key and clear for the other, so the
    // screenshot test expects "PK" in the customers_pkey row and not in the customers_name row.
    t.indexes = {{"customers_pkey",
                  {"id"},
                  true,
                  true,
                  "CREATE UNIQUE INDEX customers_pkey ON public.customers USING btree (id)"},
                 {"customers_name",
                  {"name"},
                  false,
                  false,
                  "CREATE INDEX customers_name ON public.customers USING btree (name)"}};
    return t;
}

TEST(StructureView, ListsTheTableAndFollowsANewOne) {
    StructureView view(tabsCustomers());
    view.resize(800, 400);
    view.show();
    // The size is asserted, not just expected, because the next lines index into the rows and
    // would read past the end of a shorter list.
    ASSERT_EQ(view.columnRows().size(), 3u);
    EXPECT_TRUE(view.columnRows()[0].primaryKey);
    // The reference is built from the foreign key on shop_id. It shows the target's table and
    // column without the schema "public".
    EXPECT_EQ(view.columnRows()[1].reference, QStringLiteral("→ shops.id"));
    ASSERT_EQ(view.indexRows().size(), 2u);
    // The second index row sits under the first; its tool tip is its definition.
    const int second = view.indexTop() + StructureView::kRowHeight + 1 + 3;
    // The point lies one row height and 1 px below the top of the index rows, then 3 px further
    // down, so it falls just inside row 1, counting from 0.
    EXPECT_EQ(view.indexRowAt(QPoint(20, second)), 1);
    // Three pixels from the top of the view is above the index rows, and -1 says that no index is
    // there.
    EXPECT_EQ(view.indexRowAt(QPoint(20, 3)), -1);

    // This table has a name but no columns and no indexes. Setting it must drop the rows of the
    // old table even though schema and name are the same, and indexTop() turns to -1 because there
    // is no index row to point at.
    DBTable placeholder;
    placeholder.schema = "public";
    placeholder.name = "customers";
    view.setTable(placeholder);
    EXPECT_TRUE(view.columnRows().empty());
    EXPECT_EQ(view.indexTop(), -1);
}

TEST(DDLView, ShowsTheCreateTextAndCopiesExactlyIt) {
    // The view hands the copied text to this callback, so the test can count the copies and
    // compare them without reading a clipboard. The list is declared before the view because the
    // callback refers to it.
    std::vector<QString> copied;
    DDLView view(tabsCustomers(), SQLDialect::postgres, [&](const QString& t) { copied.push_back(t); });
    view.resize(700, 300);
    view.show();
    EXPECT_TRUE(view.text().startsWith(QStringLiteral("create table customers (\n")));
    EXPECT_TRUE(view.text().contains(QStringLiteral("constraint customers_pkey primary key (id)")));
    EXPECT_EQ(view.textView()->toPlainText(), view.text());
    EXPECT_EQ(view.textView()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(view.copyButton()->toolTip(), QStringLiteral("Copy the CREATE TABLE text."));
    // The button sits 10 px in from the top right corner.
    EXPECT_EQ(view.copyButton()->geometry().right(), view.width() - 11);
    EXPECT_EQ(view.copyButton()->y(), 10);
    QTest::mouseClick(view.copyButton(), Qt::LeftButton);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0], view.text());

    // A MySQL connection's text quotes the MySQL way.
    DBTable upper = tabsCustomers();
    // The same view gets both a new table and a new dialect, so the text has to be built again
    // from the two together.
    upper.name = "Customers";
    view.setTable(upper, SQLDialect::mysql);
    EXPECT_TRUE(view.text().contains(QStringLiteral("`Customers`")));
}

// Holds what a referenced-by test needs. The order of the members matters: the section is built
// from the client and the clock and reports into `opened`, so it comes last, which also means that
// it is destroyed first. Its callback captures `this`, so a rig has to stay where it was built.
struct SectionRig {
    ManualClock clock;
    FakeClientPtr client;
    std::vector<std::pair<QString, QString>> opened;  // label, origin
    ReferencedBySection section{
        testing::TestClientExecutor::calls(client, clock),
        [this](const ReferencedByModel::Reference& r, const QString& origin) { opened.emplace_back(r.label, origin); }};

    // Two tables refer to customers.id, orders first and visits second. The tests rely on that
    // order when they use index 0 and 1 for rows, references and answers.
    static DBSchema schema() {
        DBSchema s;
        s.tables = {tabsCustomers()};
        DBTable orders;
        orders.schema = "public";
        orders.name = "orders";
        orders.foreignKeys = {{"orders_customer", {"customer_id"}, "public", "customers", {"id"}}};
        // Starting from a copy of orders keeps the schema, but the name and the foreign key must
        // both be replaced, or visits would carry the key of orders.
        DBTable visits = orders;
        visits.name = "visits";
        visits.foreignKeys = {{"visits_customer", {"customer_id"}, "public", "customers", {"id"}}};
        s.tables.push_back(orders);
        s.tables.push_back(visits);
        return s;
    }
    // The values pair up with the columns by position. The id is used twice: as the value a
    // reference is filtered by, and in the title, so "7" leads to "customer_id = 7" and to
    // "Referenced by customers #7".
    static RowDetail row(const char* id) {
        RowDetail d;
        d.index = 0;
        d.title = QStringLiteral("customers #%1").arg(QLatin1String(id));
        d.columns = {{"id", "int4", {}, {}, {}}, {"shop_id", "int4", {}, {}, {}}, {"name", "text", {}, {}, {}}};
        d.values = {std::string(id), "1", "Ada"};
        return d;
    }
};

TEST(ReferencedBySection, CountsEachReferenceAndOpensItFiltered) {
    SectionRig rig;
    // Answers are handed out in the order they are queued: orders gets 4 and visits gets 0. The
    // flag true goes with an exact count, shown without the "~" that the screenshot test expects
    // for false.
    rig.client->answer("count", RowCount{4, true, 1});
    rig.client->answer("count", RowCount{0, true, 1});
    const DBSchema schema = SectionRig::schema();
    rig.section.showRow("pg", tabsCustomers(), &schema, SectionRig::row("7"));
    rig.section.resize(300, 120);
    rig.section.show();
    ASSERT_EQ(rig.section.rows().size(), 2u);
    EXPECT_TRUE(rig.section.isVisible());
    // The rows are there before this call, but their counts are read after it, once the queued
    // work has run.
    ManualClock::drain();
    const auto& refs = rig.section.model().shown();
    EXPECT_EQ(rig.section.model().countText(refs[0].id), QStringLiteral("4"));
    // A reference that no row uses, here visits with its count of 0, is dimmed.
    EXPECT_TRUE(rig.section.model().dimmed(refs[1].id));
    EXPECT_EQ(rig.section.rows()[0]->toolTip(), QStringLiteral("Open orders where customer_id = 7."));

    // The row clicked is the dimmed one, so this also shows that a count of 0 does not stop a
    // reference from opening.
    QTest::mouseClick(rig.section.rows()[1], Qt::LeftButton);
    ASSERT_EQ(rig.opened.size(), 1u);
    EXPECT_EQ(rig.opened[0].first, QStringLiteral("visits"));
    EXPECT_EQ(rig.opened[0].second, QStringLiteral("Referenced by customers #7"));
}

TEST(ReferencedBySection, HidesWithoutASchemaOrAReference) {
    SectionRig rig;
    rig.section.show();
    // The section was shown just before, so being hidden here is the work of showRow with a null
    // schema and not the state it started in.
    rig.section.showRow("pg", tabsCustomers(), nullptr, SectionRig::row("7"));
    EXPECT_FALSE(rig.section.isVisible());
    // The one table here refers to shops, and nothing refers to customers. A foreign key that
    // leaves the table does not count as a reference to it.
    DBSchema lonely;
    lonely.tables = {tabsCustomers()};
    rig.section.showRow("pg", tabsCustomers(), &lonely, SectionRig::row("8"));
    EXPECT_FALSE(rig.section.isVisible());
    // With nothing to list, no count may be sent to the database.
    EXPECT_EQ(rig.client->callCount("count"), 0u);
    // The schema arrives: the same row now has references.
    const DBSchema schema = SectionRig::schema();
    // The row is the same "8" as in the call before and only the schema differs, so showRow must
    // not skip its work because the row is unchanged.
    rig.section.showRow("pg", tabsCustomers(), &schema, SectionRig::row("8"));
    EXPECT_TRUE(rig.section.isVisible());
    // One count for orders and one for visits.
    EXPECT_EQ(rig.client->callCount("count"), 2u);
}

// The structure lists each column with its whole default and each index;
// the DDL shows its statement; the referenced-by section lists each
// referencing table with its count (a count still on its way reads "…").
TEST(TableTabsScreenshots, StructureDDLAndReferencedBy) {
    StructureView structure(tabsCustomers());
    structure.resize(760, 220);
    structure.show();
    // Scroll bars show or hide one turn after a layout: shots wait for it.
    const auto settle = [] { QApplication::processEvents(); };
    // The default takes what the fixed columns leave: at this width it is
    // shortened at its end, and nothing else is.
    const QString fullDefault = QStringLiteral("nextval('customers_id_seq'::regclass)");
    for (const Shot& shot :
         testing::shootBothLooks(structure, QStringLiteral("table"), QStringLiteral("structure"), settle)) {
        testing::expectUncutShot(shot);
        const QStringList lines = shot.lines(&structure, &structure);
        // Three columns, the heading "Indexes" and two indexes make six lines.
        ASSERT_EQ(lines.size(), 6);
        const QString head = QStringLiteral("id int4 not null PK ");
        ASSERT_TRUE(lines[0].startsWith(head)) << lines[0].toStdString();
        const QString shownDefault = lines[0].mid(head.size());
        // The character 0x2026 is "…". Together the checks say that the shown text ends in it,
        // keeps at least 19 of the 37 characters of the default in front of it, and that those are
        // the start of the default.
        EXPECT_TRUE(shownDefault.endsWith(QChar(0x2026)));
        EXPECT_GE(shownDefault.size(), 20);
        EXPECT_TRUE(fullDefault.startsWith(shownDefault.chopped(1))) << shownDefault.toStdString();
        EXPECT_EQ(shot.elidedTexts(), QStringList{shownDefault});
        EXPECT_EQ(lines.mid(1), (QStringList{QStringLiteral("shop_id int4 not null \u2192 shops.id"),
                                             QStringLiteral("name text null"), QStringLiteral("Indexes"),
                                             QStringLiteral("customers_pkey id PK using btree (id)"),
                                             QStringLiteral("customers_name name using btree (name)")}));
    }
    DDLView ddl(tabsCustomers(), SQLDialect::postgres, {});
    ddl.resize(760, 220);
    ddl.show();
    // The button sits in the top right corner, so its "Copy" is read as part of the first line.
    // value(0) gives an empty string when there are no lines, so the check then fails instead of
    // reading past the end.
    for (const Shot& shot : testing::expectSoundShots(ddl, QStringLiteral("table"), QStringLiteral("ddl"), settle))
        EXPECT_EQ(shot.lines(&ddl, &ddl).value(0), QStringLiteral("create table customers ( Copy"));

    SectionRig rig;
    rig.client->answer("count", RowCount{1204331, false, 0});
    // Both counts are held back, so this has to come before showRow asks for them. The single
    // release below lets the first one through: orders shows its number while visits still waits.
    rig.client->deferNext("count", 2);
    const DBSchema schema = SectionRig::schema();
    RowPanel panel(SectionRig::row("7"), {}, {});
    // The rig lends its client and clock here. Its own section is not the one under the panel.
    auto* section = new ReferencedBySection(testing::TestClientExecutor::calls(rig.client, rig.clock), {});
    panel.setBelow(section);
    section->showRow("pg", tabsCustomers(), &schema, SectionRig::row("7"));
    rig.client->release("count");
    ManualClock::drain();
    panel.resize(300, 320);
    panel.show();

    for (const Shot& shot :
         testing::expectSoundShots(panel, QStringLiteral("table"), QStringLiteral("row-detail-referenced-by"),
                                   [] { ManualClock::drain(); }, {QStringLiteral("\u2026")})) {
        const QStringList lines = shot.lines(section, &panel);
        EXPECT_EQ(lines, (QStringList{QStringLiteral("Referenced By"), QStringLiteral("orders ~1,204,331"),
                                      QStringLiteral("visits \u2026")}));
    }
    // Lets the held count of visits finish while the panel and the client still exist.
    rig.client->releaseAll();
    ManualClock::drain();
}

}  // namespace
}  // namespace tolvan::ui
