#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanDBWriteClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeDBWriteClient : public virtual TolvanDBWriteClient, public virtual FakeScript {
public:
    WriteResult writeRows(const std::string& connectionId, const WriteRequest& request) override;
};

}  // namespace tolvan::testing
