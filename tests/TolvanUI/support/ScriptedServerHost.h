#pragma once
// A ServerHost whose runs do what the test scripted, one script entry per
// run: serve until stopped, end with a failure at once, or wait without ever
// becoming ready. Runs happen on the caller's thread (the model's run
// thread); everything here is guarded by one mutex.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TolvanUI/models/runtime/ServerHost.h"

namespace tolvan::ui::testing {

class ScriptedServerHost final : public ServerHost {
public:
    struct Step {
        enum class Kind { Serve, Fail, Hold };
        Kind kind = Kind::Serve;
        ServerRunEnd end;  // Fail: returned at once; Hold: returned when stopped
    };

    explicit ScriptedServerHost(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

    // Runs without a scripted step serve until stopped.
    void script(Step step);
    void setIdentity(std::optional<std::string> pin, std::string error = {});
    void setPortHolder(std::optional<ServerPortHolder> holder);

    std::vector<ServerRunSettings> runs() const;
    // How many runs are inside runServer now.
    int active() const;

    std::string dataFolder() const override { return dataFolder_; }
    std::optional<std::string> loadIdentity(std::string& error) override;
    ServerRunEnd runServer(const ServerRunSettings& settings, std::function<void()> onReady,
                           std::stop_token stop) override;
    std::optional<ServerPortHolder> portHolder(std::uint16_t port) override;

private:
    const std::string dataFolder_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<Step> steps_;
    std::optional<std::string> pin_ = std::string(64, 'a');
    std::string identityError_;
    std::optional<ServerPortHolder> holder_;
    std::vector<ServerRunSettings> runs_;
    int active_ = 0;
};

}  // namespace tolvan::ui::testing
