#pragma once
// The local server's state as the windows show it: off, starting, on, or
// failed with the sentence (and advice) that tells the user why. Plain value.

#include <optional>

#include <QString>

namespace tolvan::ui {

struct ServerFailure {
    QString sentence;
    std::optional<QString> advice;

    // The sentence, then the advice on its own line when there is one.
    QString text() const { return advice ? sentence + u'\n' + *advice : sentence; }
    bool operator==(const ServerFailure&) const = default;
};

struct ServerState {
    enum class Kind { Stopped, Starting, Running, Failed };

    Kind kind = Kind::Stopped;
    std::optional<ServerFailure> failure;  // only with Failed

    static ServerState stopped() { return {}; }
    static ServerState starting() { return {Kind::Starting, std::nullopt}; }
    static ServerState running() { return {Kind::Running, std::nullopt}; }
    static ServerState failed(ServerFailure failure) { return {Kind::Failed, std::move(failure)}; }

    bool isFailed() const { return kind == Kind::Failed; }
    bool operator==(const ServerState&) const = default;
};

}  // namespace tolvan::ui
