#pragma once
// A card's context for the test of a card's view, without a window model:
// the parts of a GitParts over the test's BoxHarness (the project scope,
// the banners as reporter and banner reads, the card lookup with its fake
// openers and workspace, and the Git state, steps and repositories wired as
// the window wires them), the harness's calls, clock and preferences, and
// fakes of the SQL library, the schema reads, the shell runs, the compose
// services and the symbol status. context() hands them out as the window's
// wiring does; a test working with a real area (the shell cards, the
// compose stacks, the SQL library, the connections' schemas) points the
// matching pointer at it first. GUI thread only.

#include <optional>
#include <string>

#include <QObject>

#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/FakeComposeServices.h"
#include "tests/TolvanUI/support/FakeQueryLibrary.h"
#include "tests/TolvanUI/support/FakeSchemaReads.h"
#include "tests/TolvanUI/support/FakeShellRuns.h"
#include "tests/TolvanUI/support/FakeSymbolStatusReads.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {

class FakeCardContext {
    BoxHarness& h_;
    // Stands for the window model the card's closures hold weakly.
    QObject window_;

public:
    explicit FakeCardContext(BoxHarness& h, std::optional<std::string> projectId = std::string("shop"));
    FakeCardContext(const FakeCardContext&) = delete;
    FakeCardContext& operator=(const FakeCardContext&) = delete;

    CardContext context();

    GitParts parts;
    FakeQueryLibrary library;
    FakeSchemaReads schemas;
    FakeShellRuns shells;
    FakeComposeServices compose;
    FakeSymbolStatusReads files;
    ShellRuns* shellRuns = &shells;
    ComposeServices* composeServices = &compose;
    QueryLibrary* queryLibrary = &library;
    SchemaReads* schemaReads = &schemas;

private:
    GitAreas git_;
};

}  // namespace tolvan::ui::testing
