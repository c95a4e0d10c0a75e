#include "TolvanUI/models/window/InfoBannerTimer.h"

#include <chrono>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/window/BannerRules.h"

namespace tolvan::ui {

InfoBannerTimer::InfoBannerTimer(AppModel& model, Clock& clock, QObject* parent)
    : QObject(parent), model_(&model), clock_(clock) {
    connect(&model.banners(), &Banners::bannerChanged, this, &InfoBannerTimer::bannerChanged);
    bannerChanged();
}

void InfoBannerTimer::bannerChanged() {
    if (!model_) return;
    const std::optional<QString>& banner = model_->banners().banner();
    if (!banner) {
        timeout_.cancel();
        return;
    }
    QPointer<InfoBannerTimer> self(this);
    const QString text = *banner;
    timeout_.restart(text, [self, text](CancelToken token) { return expire(self, text, token); });
}

QCoro::Task<> InfoBannerTimer::expire(QPointer<InfoBannerTimer> self, QString text, CancelToken token) {
    if (!self || !self->model_) co_return;
    if (BannerRules::actionCounts(self->model_->banners().banner(), self->model_->banners().bannerAction())) co_return;
    Clock& clock = self->clock_;
    const bool slept = co_await clock.sleep(std::chrono::milliseconds(BannerRules::kTimeoutMs), token);
    if (!slept || !self || !self->model_) co_return;
    AppModel& model = *self->model_;
    // A button that came to belong to the text meanwhile keeps the banner too.
    if (model.banners().banner() != text || BannerRules::actionCounts(model.banners().banner(), model.banners().bannerAction())) co_return;
    self->timeout_.cancel();
    model.banners().setBanner(std::nullopt);
}

}  // namespace tolvan::ui
