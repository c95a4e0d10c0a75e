#pragma once
// A TolvanClient whose every operation is scripted by its name ("projects",
// "saveInvestigation", ...); see FakeScript.h for the script and its log.
// Built from the fake of each area, which all share one script, so a test
// scripts and reads every area's calls on this one object; a test of one
// area may take that area's fake (FakeGitClient, ...) alone, and a test that
// only scripts the whole client holds it through FakeClientPtr.h, which does
// not include every area's interface and wire table as this header does.

#include "TolvanCore/client/TolvanClient.h"
#include "tests/support/client/FakeComposeClient.h"
#include "tests/support/client/FakeDBWriteClient.h"
#include "tests/support/client/FakeDatabaseClient.h"
#include "tests/support/client/FakeFilesClient.h"
#include "tests/support/client/FakeGitActionClient.h"
#include "tests/support/client/FakeGitClient.h"
#include "tests/support/client/FakeHistoryClient.h"
#include "tests/support/client/FakeScript.h"
#include "tests/support/client/FakeShellClient.h"
#include "tests/support/client/FakeSymbolsClient.h"
#include "tests/support/client/FakeWorkspaceClient.h"

namespace tolvan::testing {

class FakeClient : public TolvanClient,
                   public FakeWorkspaceClient,
                   public FakeDatabaseClient,
                   public FakeDBWriteClient,
                   public FakeHistoryClient,
                   public FakeGitClient,
                   public FakeGitActionClient,
                   public FakeFilesClient,
                   public FakeSymbolsClient,
                   public FakeShellClient,
                   public FakeComposeClient {};

}  // namespace tolvan::testing
