#pragma once
// What a part reads of the window's banners: the text the information line
// shows now, so that it does not say again what is said, and does not offer
// a button for a text that is no longer there. Telling the banners something
// is the Reporter's. Implemented by the window's Banners; a QObject so that
// a task can tell when it is gone. GUI thread only.

#include <optional>

#include <QObject>
#include <QString>

namespace tolvan::ui {

class BannerReads : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // None while the information line shows nothing.
    virtual const std::optional<QString>& banner() const = 0;
};

}  // namespace tolvan::ui
