#pragma once
// The family of interfaces through which every front end calls the box.
// `RemoteClient` carries it over HTTP(S) or a unix socket, `LocalClient`
// calls the box's services in the same process; a caller cannot tell them
// apart. Code that needs only part of the box (a shell card, a file card) is
// written against the narrow interface it needs.
//
// Every operation is a blocking call that returns the box's wire record or
// throws `APIError` (its `code` names the reason: the box's own codes, plus a
// client's own ones such as "unreachable" or "version_mismatch"). Operations
// marked "or none" answer nothing when the thing is unchanged since what the
// caller holds; that is not an error. Operations returning void complete once
// the box has carried out the request. Implementations are thread-safe:
// calls of one holder may overlap and complete in any order.
//
// Each area is an interface of its own header, which only names its records,
// so including one stays cheap; a caller that uses one area includes only
// that area's header and the record headers it uses. The areas are virtual
// bases: an implementation may be built from one class per area, each
// overriding its own area's operations.

#include "TolvanCore/client/TolvanComposeClient.h"
#include "TolvanCore/client/TolvanDBWriteClient.h"
#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanCore/client/TolvanFilesClient.h"
#include "TolvanCore/client/TolvanGitActionClient.h"
#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/client/TolvanHistoryClient.h"
#include "TolvanCore/client/TolvanShellClient.h"
#include "TolvanCore/client/TolvanSymbolsClient.h"
#include "TolvanCore/client/TolvanWorkspaceClient.h"

namespace tolvan {

class TolvanClient : public virtual TolvanWorkspaceClient,
                     public virtual TolvanDatabaseClient,
                     public virtual TolvanDBWriteClient,
                     public virtual TolvanHistoryClient,
                     public virtual TolvanGitClient,
                     public virtual TolvanGitActionClient,
                     public virtual TolvanFilesClient,
                     public virtual TolvanSymbolsClient,
                     public virtual TolvanShellClient,
                     public virtual TolvanComposeClient {
public:
    ~TolvanClient() override = default;
};

}  // namespace tolvan
