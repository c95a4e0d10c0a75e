#include "TolvanCore/client/remote/RemoteDBWriteClient.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/write/WriteRequest.h"
#include "TolvanCore/write/WriteResult.h"

namespace tolvan {

WriteResult RemoteDBWriteClient::writeRows(const std::string& connectionId, const WriteRequest& request) {
    return box_.request<WriteResult>("POST", dbPath(connectionId, "/write"), request);
}

}  // namespace tolvan
