#include "TolvanDaemon/client/local/RoutedCalls.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "TolvanCore/client/HttpTransport.h"
#include "TolvanCore/client/RemoteConnection.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/fs/FileHandle.h"
#include "TolvanDaemon/http/Principal.h"
#include "TolvanDaemon/http/RequestContext.h"
#include "TolvanDaemon/http/Response.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/server/Daemon.h"

namespace tolvan {
namespace {

// Collects a streamed answer whole, for a caller that waits for all of it.
class CollectedChunks final : public ChunkWriter {
public:
    bool write(std::string_view bytes) override {
        body.append(bytes);
        return true;
    }
    std::stop_token stopToken() const override { return {}; }

    std::string body;
};

// Hands each exchange to the routes on the calling thread, as this computer.
// A route that holds its request for a change is run again when the change
// comes or its time is up, as the server would; the calling thread waits.
class RouterTransport final : public HttpTransport {
public:
    explicit RouterTransport(const Router& router) : router_(router) {}

    HttpResponse perform(const HttpRequest& request) override {
        RequestContext context(RequestData{
            .method = request.method, .target = request.target, .headers = request.headers, .body = request.body});
        context.setPrincipal(Principal::admin());
        Response answer = router_.handle(context);
        while (const auto hold = context.takeHold()) {
            if (hold->notice) hold->notice->wait(hold->seen, hold->until);
            else std::this_thread::sleep_until(hold->until);
            answer = router_.handle(context);
        }

        HttpResponse out{.status = answer.status, .headers = std::move(answer.headers), .body = std::move(answer.body)};
        for (const std::string& part : answer.moreBody) out.body += part;
        if (answer.file && !answer.file->readFirst(answer.fileBytes, out.body))
            throw TransportError("the file of the answer ended early");
        if (answer.stream) {
            CollectedChunks chunks;
            answer.stream(chunks);
            out.body = std::move(chunks.body);
        }
        return out;
    }

private:
    const Router& router_;
};

}  // namespace

struct RoutedCalls::State {
    explicit State(const DaemonServices& services) : services(services) {}

    const DaemonServices services;
    std::once_flag built;
    Router router;
    std::unique_ptr<RemoteConnection> box;
};

RoutedCalls::RoutedCalls(const DaemonServices& services) : state_(std::make_shared<State>(services)) {}

RemoteConnection& RoutedCalls::box() const {
    State& state = *state_;
    std::call_once(state.built, [&state] {
        RouteGroup v1 = state.router.group("/v1");
        registerBoxRoutes(Daemon::Listener::Admin, v1, state.services);
        state.box = std::make_unique<RemoteConnection>("http://localhost/", std::nullopt, std::nullopt,
                                                       std::make_shared<RouterTransport>(state.router));
    });
    return *state.box;
}

}  // namespace tolvan
