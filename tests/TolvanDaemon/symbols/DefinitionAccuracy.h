#pragma once
// Go to definition measured against a language server's recorded answers.
// A fixture project lies in fixtures/definitions/<language>/ beside its
// "reference.json": the sites a person would click and, for each, the place
// the language's own server answered. The project is copied into a root of a
// running box, and the box's first answer at each site is compared with the
// server's. Sites the server did not resolve are not in the file.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/TolvanDaemon/symbols/BoxDefinitions.h"

namespace tolvan::testing {

struct AccuracyReport {
    std::string language;
    std::string server;
    std::size_t sites = 0;
    std::size_t matched = 0;
    std::vector<std::string> misses;  // "file:line:column name (kind): box X, server Y"

    double share() const { return sites == 0 ? 0.0 : static_cast<double>(matched) / static_cast<double>(sites); }
};

class DefinitionAccuracyTest : public BoxDefinitionsTest {
protected:
    explicit DefinitionAccuracyTest(std::initializer_list<std::string> grammarIds) : BoxDefinitionsTest(grammarIds) {}

    // Indexes fixtures/definitions/<language>/ and asks every recorded site.
    // Prints the accuracy and every miss, so a slip shows what went wrong.
    AccuracyReport measure(const std::string& language);
};

}  // namespace tolvan::testing
