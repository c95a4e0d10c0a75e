#pragma once
// SystemActions that only record what models asked for, and answer the
// pickers with scripted paths (none: the user cancelled). GUI thread only.

#include <deque>
#include <optional>
#include <vector>

#include <QString>
#include <QUrl>

#include "TolvanUI/models/runtime/SystemActions.h"

namespace tolvan::ui::testing {

class RecordingSystemActions final : public SystemActions {
public:
    struct Notification {
        QString title;
        QString body;
        bool operator==(const Notification&) const = default;
    };

    void copyText(const QString& text) override { copied.push_back(text); }
    bool openUrl(const QUrl& url) override;
    bool openFile(const QString& path) override {
        openedFiles.push_back(path);
        return opensFiles;
    }
    void openTerminal(const QString& folder) override { terminals.push_back(folder); }
    void revealInFileManager(const QString& path) override { revealed.push_back(path); }
    void notify(const QString& title, const QString& body) override { notifications.push_back({title, body}); }
    void beep() override { ++beeps; }
    QCoro::Task<std::optional<QString>> pickOpenFile(PickRequest request) override;
    QCoro::Task<std::optional<QString>> pickSaveFile(PickRequest request) override;
    QCoro::Task<std::optional<QString>> pickFolder(PickRequest request) override;

    // The next picker answers this (in order); without one it is cancelled.
    void answerNextPick(std::optional<QString> path) { pickAnswers_.push_back(std::move(path)); }

    std::vector<QString> copied;
    std::vector<QUrl> opened;  // only the addresses that were allowed
    std::vector<QUrl> refused;
    std::vector<QString> openedFiles;
    bool opensFiles = true;  // false: no program on this computer opens a file
    std::vector<QString> terminals;
    std::vector<QString> revealed;
    std::vector<Notification> notifications;
    int beeps = 0;
    std::vector<PickRequest> picks;

private:
    QCoro::Task<std::optional<QString>> pick(PickRequest request);
    std::deque<std::optional<QString>> pickAnswers_;
};

}  // namespace tolvan::ui::testing
