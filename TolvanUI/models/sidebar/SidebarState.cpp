/*
 * Holds one window's sidebar folds, pending request and compose area, and signals when they
 * change. A fold change is made on a copy, passed through setFolds and then written to the
 * preferences under key_. That key comes from restoreFolds, which the constructor calls so that no
 * fold is written before the key is set.
 */
#include "TolvanUI/models/sidebar/SidebarState.h"

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/scope/SidebarCompose.h"

namespace tolvan::ui {

SidebarState::SidebarState(Prefs& prefs, QString box, const std::optional<std::string>& project, QObject* parent)
    : SidebarControls(parent), prefs_(prefs), box_(std::move(box)) {
    restoreFolds(project);
}

void SidebarState::setFolds(SidebarFolds folds) {
    setIfChanged<SidebarControls>(this, folds_, std::move(folds), &SidebarControls::foldsChanged);
}

void SidebarState::setFold(const std::string& id, bool open, SidebarFolds::List list) {
    SidebarFolds next = folds_;
    next.set(id, open, list);
    setFolds(std::move(next));
    prefs_.setStringListMap(key_, folds_.dictionary());
}

void SidebarState::restoreFolds(const std::optional<std::string>& project) {
    // The key moves first, so later folds are stored for the new project. A missing entry gives
    // empty folds, not the previous project's.
    key_ = SidebarFolds::storageKey(box_, project);
    setFolds(SidebarFolds::fromDictionary(prefs_.stringListMapValue(key_).value_or(SidebarFolds::Dictionary{})));
}

void SidebarState::setSidebarRequest(const std::optional<SidebarRequest>& request) {
    setIfChanged<SidebarControls>(this, request_, request, &SidebarControls::sidebarRequestChanged);
}

SidebarCompose* SidebarState::compose() const { return compose_.data(); }

void SidebarState::setCompose(SidebarCompose* compose) {
    if (compose_ == compose) return;
    // Otherwise a replaced area would go on reporting its stacks as the current ones.
    if (compose_) compose_->disconnect(this);
    compose_ = compose;
    if (compose_) {
        connect(compose_, &SidebarCompose::composeStacksChanged, this, &SidebarState::composeChanged);
        // Destruction empties the weak pointer without a call to setCompose, so listeners learn of
        // it here.
        connect(compose_, &QObject::destroyed, this, &SidebarState::composeChanged);
    }
    Q_EMIT composeChanged();
}

void SidebarState::post(const SidebarRequest& request) {
    // Goes out before the request is set, so a sidebar shown in direct response is there to take
    // it.
    Q_EMIT showWanted();
    setSidebarRequest(request);
}

}  // namespace tolvan::ui
