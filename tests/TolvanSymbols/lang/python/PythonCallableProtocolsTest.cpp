/*
 * Asks where a method is defined when it is called on the result of a call, and the called value
 * is annotated with a Protocol class. The fixture registers the Python grammar, the test builds a
 * project of three Python files, and each table row gives a file, a site in it and the definition
 * that must come first. firstDefinition() cuts the project's answer down to that first entry, so a
 * row makes no demand on entries that may follow it.
 */
#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/ScriptProject.h"

namespace tolvan {
namespace {

class PythonCallableProtocolsTest : public ::testing::Test {
protected:
    // googletest makes a new fixture object for each test, so the grammar is registered before the
    // test body builds its project.
    testing::RegisteredGrammars grammars{"python"};
};

// The first of the definitions shown at a site ("path:line").
std::string firstDefinition(const testing::ScriptProject& project, const char* path, const char* site) {
    const std::string all = project.definitions(path, site);
    // An answer such as "conn.py:4 other.py:2" is cut at the first space and gives "conn.py:4".
    // With a single entry or none, find() gives npos and substr() returns the whole string, so an
    // empty answer stays empty and fails the comparison.
    return all.substr(0, all.find(' '));
}

// Calling a value whose annotation is a Protocol with `__call__` gives what
// that `__call__` is declared to return, so its members are that class's.
TEST_F(PythonCallableProtocolsTest, ACallOfAProtocolWithCallGivesWhatCallReturns) {
    const testing::ScriptProject project("python", {{"conn.py",
                                                     "from typing import Protocol\n"                    // 1
                                                     "\n"                                               // 2
                                                     "class Conn:\n"                                    // 3
                                                     "    def close(self) -> None: ...\n"               // 4
                                                     "\n"                                               // 5
                                                     "class ConnFactory(Protocol):\n"                   // 6
                                                     "    def __call__(self, url: str) -> Conn: ...\n"  // 7
                                                     "\n"                                               // 8
                                                     "class Maker(Protocol):\n"                         // 9
                                                     "    def __call__(self) -> 'Conn': ...\n"},        // 10
                                                    {"other.py",
                                                     "class Socket:\n"                       // 1
                                                     "    def close(self) -> None: ...\n"},  // 2
                                                    {"use.py",
                                                     "from conn import ConnFactory, Maker\n"                // 1
                                                     "\n"                                                   // 2
                                                     "def run(make: ConnFactory, maker: Maker) -> None:\n"  // 3
                                                     "    c = make('x')\n"                                  // 4
                                                     "    c.close()\n"                                      // 5
                                                     "    maker().close()\n"                                // 6
                                                     "\n"                                                   // 7
                                                     "class Pool:\n"                                        // 8
                                                     "    factory: ConnFactory\n"                           // 9
                                                     "\n"                                                   // 10
                                                     "    def open(self) -> None:\n"                        // 11
                                                     "        self.factory('y').close()\n"}});              // 12
    // The bar marks the place asked about inside the text. The rows reach the Protocol in three
    // ways: a parameter whose result is kept in a local, a parameter called in place whose return
    // class is written in quotes, and an attribute annotated in a class body.
    const struct {
        const char* path;
        const char* site;
        const char* first;
    } cases[] = {
        {"use.py", "c.cl|ose()", "conn.py:4"},
        {"use.py", "maker().cl|ose()", "conn.py:4"},
        {"use.py", "self.factory('y').cl|ose()", "conn.py:4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.site);
        EXPECT_EQ(firstDefinition(project, c.path, c.site), c.first);
    }
}

}  // namespace
}  // namespace tolvan
