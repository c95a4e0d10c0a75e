// LocalClient's calls on query history and SQL snippets.

#include <string>
#include <vector>

#include "TolvanCore/records/RenderSnippetRequest.h"
#include "TolvanCore/records/RenderedSQL.h"
#include "TolvanCore/records/Snippet.h"
#include "TolvanDaemon/client/InProcessCall.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "TolvanDaemon/database/SnippetStore.h"
#include "TolvanDaemon/routes/Routes.h"

namespace tolvan {

std::vector<Snippet> LocalClient::snippets() { return snippets_->list(); }

Snippet LocalClient::saveSnippet(const Snippet& snippet) {
    return inProcess([&] { return snippets_->save(snippet); });
}

void LocalClient::deleteSnippet(const std::string& snippetId) {
    inProcess([&] { snippets_->deleteSnippet(snippetId); });
}

RenderedSQL LocalClient::renderSnippet(const RenderSnippetRequest& request) {
    return inProcess([&] { return renderSnippetRequest(request); });
}

}  // namespace tolvan
