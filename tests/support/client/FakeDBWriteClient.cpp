#include "tests/support/client/FakeDBWriteClient.h"

#include "TolvanCore/query/WriteRequest.h"
#include "TolvanCore/query/WriteResult.h"

namespace tolvan::testing {

WriteResult FakeDBWriteClient::writeRows(const std::string& connectionId, const WriteRequest& request) {
    return respond<WriteResult>("writeRows", argList(connectionId, request));
}

}  // namespace tolvan::testing
