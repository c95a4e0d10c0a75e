#pragma once
// A shared FakeClient that a test scripts and hands to its model's calls
// without including it: `->` and `*` reach the client's script, and
// `asClient()` is the whole client as the wiring holds one (ClientCalls).
// The client is made out of line, so a source that includes this parses no
// area's interface and no wire table, and a new row of one area rebuilds
// none of the tests that only script the box. A test that calls the fake's
// operations itself includes FakeClient.h and takes `whole()`. Copies share
// the client.

#include <memory>

#include "tests/support/client/FakeScript.h"

namespace tolvan {
class TolvanClient;
}

namespace tolvan::testing {

class FakeClient;

class FakeClientPtr {
public:
    // A new FakeClient.
    FakeClientPtr();

    FakeScript* operator->() const { return script_.get(); }
    FakeScript& operator*() const { return *script_; }

    const std::shared_ptr<FakeClient>& whole() const { return whole_; }
    const std::shared_ptr<TolvanClient>& asClient() const { return client_; }
    const std::shared_ptr<FakeScript>& script() const { return script_; }

private:
    // One object seen three ways, all sharing its ownership.
    std::shared_ptr<FakeClient> whole_;
    std::shared_ptr<TolvanClient> client_;
    std::shared_ptr<FakeScript> script_;
};

}  // namespace tolvan::testing
