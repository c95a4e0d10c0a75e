#include "tests/support/client/FakeDBWriteClient.h"

#include "TolvanCore/write/WriteRequest.h"
#include "TolvanCore/write/WriteResult.h"

namespace tolvan::testing {

WriteResult FakeDBWriteClient::writeRows(const std::string& connectionId, const WriteRequest& request) {
    return respond<WriteResult>("writeRows", argList(connectionId, request));
}

}  // namespace tolvan::testing
