#include <gtest/gtest.h>

#include "tests/TolvanDaemon/symbols/BoxDefinitions.h"

namespace tolvan {
namespace {

// Go to definition in Swift and Scala through the box.
class ScalaSwiftDefinitionsTest : public testing::BoxDefinitionsTest {
protected:
    ScalaSwiftDefinitionsTest() : BoxDefinitionsTest({"swift", "scala"}) {}
};

TEST_F(ScalaSwiftDefinitionsTest, SwiftMethodsResolveThroughTheReceiversType) {
    addRoot({{"Sources/App/Model.swift",
              "class Base {\n    func save() {}\n}\n\nclass User: Base {\n    func save() {}\n}\n"},
             {"Sources/App/Views.swift", "func show(item: Base) {\n    item.save()\n}\n"}});
    // A search by name would offer both methods; the parameter's type picks Base's.
    EXPECT_EQ(definitions("save", "Sources/App/Views.swift", 2, 9), "Sources/App/Model.swift:2");
}

TEST_F(ScalaSwiftDefinitionsTest, ScalaMethodsResolveThroughTheReceiversType) {
    addRoot({{"src/a/Models.scala",
              "package a\n\nclass Base {\n  def save(): Unit = ()\n}\n\nclass User extends Base {\n"
              "  override def save(): Unit = ()\n}\n"},
             {"src/a/Views.scala", "package a\n\nobject Views {\n  def show(item: Base): Unit = item.save()\n}\n"}});
    EXPECT_EQ(definitions("save", "src/a/Views.scala", 4, 36), "src/a/Models.scala:4");
}

}  // namespace
}  // namespace tolvan
