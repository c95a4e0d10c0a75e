/*
 * Runs a timeout keyed by the banner's text: `bannerChanged` cancels it when the banner is gone
 * and restarts it otherwise, and `expire` sleeps, then checks the state again before it clears
 * anything.
 */
#include "TolvanUI/models/window/InfoBannerTimer.h"

#include <chrono>

#include "TolvanUI/models/banners/BannerRules.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan::ui {

InfoBannerTimer::InfoBannerTimer(Banners& banners, Clock& clock, QObject* parent)
    : QObject(parent), banners_(&banners), clock_(clock) {
    connect(&banners, &Banners::bannerChanged, this, &InfoBannerTimer::bannerChanged);
    // Covers a banner that was already set before the signal was connected.
    bannerChanged();
}

void InfoBannerTimer::bannerChanged() {
    if (!banners_) return;
    const std::optional<QString>& banner = banners_->banner();
    if (!banner) {
        timeout_.cancel();
        return;
    }
    QPointer<InfoBannerTimer> self(this);
    const QString text = *banner;
    timeout_.restart(text, [self, text](CancelToken token) { return expire(self, text, token); });
}

// Static, with its arguments taken by value, so the coroutine's frame holds its own copies and
// does not rely on `this` after the sleep.
QCoro::Task<> InfoBannerTimer::expire(QPointer<InfoBannerTimer> self, QString text, CancelToken token) {
    if (!self || !self->banners_) co_return;
    if (BannerRules::actionCounts(self->banners_->banner(), self->banners_->bannerAction())) co_return;
    Clock& clock = self->clock_;
    const bool slept = co_await clock.sleep(std::chrono::milliseconds(BannerRules::kTimeoutMs), token);
    // The timer or the banners may be destroyed during the sleep, so both pointers are tested
    // again before use.
    if (!slept || !self || !self->banners_) co_return;
    Banners& banners = *self->banners_;
    // A button that came to belong to the text meanwhile keeps the banner too.
    if (banners.banner() != text || BannerRules::actionCounts(banners.banner(), banners.bannerAction())) co_return;
    self->timeout_.cancel();
    banners.setBanner(std::nullopt);
}

}  // namespace tolvan::ui
