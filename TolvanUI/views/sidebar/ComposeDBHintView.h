#pragma once
// The strip under a card's failed database request: the compose service
// that publishes the connection's port, its state and a Logs or Start
// button (a spinner while an action on it runs). It asks for a fresh status
// of the matched root once each time it is shown, and, before the window
// knows any compose status, for the probe of every root; nothing shows until
// a service matches. GUI thread only.

#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "TolvanCore/base/APIError.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"
#include "TolvanUI/models/sidebar/ComposeDBHint.h"

class QLabel;

namespace tolvan::ui {

class ComposeServices;
class ProjectScope;
class PartButton;

class ComposeDBHintView : public QWidget {
    Q_OBJECT
public:
    ComposeDBHintView(ComposeServices& compose, const ProjectScope& scope, std::string connectionId, APIError error,
                      QWidget* parent = nullptr);

    const ComposeHintData& hint() const { return hint_; }
    QLabel* sentence() const { return sentence_; }
    PartButton* button() const { return button_; }
    QWidget* spinner() const { return spinner_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void evaluate();
    void schedule();
    void askOnce();

    QPointer<ComposeServices> compose_;
    std::string connectionId_;
    APIError error_;
    ComposeHintData hint_;
    QLabel* sentence_ = nullptr;
    PartButton* button_ = nullptr;
    QWidget* spinner_ = nullptr;
    bool probed_ = false;                   // this appearance
    std::optional<std::string> refreshed_;  // the root asked for this appearance
    CoalescedCall evaluateOnce_{this, [this] { evaluate(); }};
};

}  // namespace tolvan::ui
