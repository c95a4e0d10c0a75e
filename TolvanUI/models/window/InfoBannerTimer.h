#pragma once
// Takes the information banner away 6 seconds after its text was shown,
// unless a button belongs to it. Each new text gets its own 6 seconds; a
// timer never removes a text other than the one it was started for.
// GUI thread only; lives no longer than the banners it watches.

#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanUI/models/runtime/KeyedTask.h"

namespace tolvan::ui {

class Banners;
class Clock;

class InfoBannerTimer : public QObject {
    Q_OBJECT
public:
    InfoBannerTimer(Banners& banners, Clock& clock, QObject* parent = nullptr);

private:
    void bannerChanged();
    static QCoro::Task<> expire(QPointer<InfoBannerTimer> self, QString text, CancelToken token);

    QPointer<Banners> banners_;
    Clock& clock_;
    KeyedTask<QString> timeout_;
};

}  // namespace tolvan::ui
