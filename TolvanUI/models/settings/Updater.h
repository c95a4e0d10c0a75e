#pragma once
// The program's check for a newer release. It reads the feed whose address
// the user set (none by default: updates are then off), tells the user about
// a newer release with a link to its web page, and never downloads or
// installs anything itself. With automatic checks on, it checks once a day
// on the Clock and remembers when it last checked. GUI thread only.

#include <optional>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/settings/UpdateCheck.h"

namespace tolvan::ui {

class Prefs;
class SystemActions;
class UpdateFeed;

// What a check found, for the user to see.
struct UpdateNotice {
    enum class Kind { Newer, UpToDate, Failed };
    Kind kind = Kind::UpToDate;
    QString text;
    std::optional<QUrl> page;  // only for Newer, always https
    bool operator==(const UpdateNotice&) const = default;
};

// The download switch as the Updates pane draws it.
struct UpdateSwitchLook {
    bool checked = false;
    bool enabled = false;
    QString toolTip;
    bool operator==(const UpdateSwitchLook&) const = default;
};

class Updater : public QObject {
    Q_OBJECT
public:
    static constexpr Clock::Duration kCheckInterval{24LL * 60 * 60 * 1000};

    static constexpr const char* kCheckNowToolTip = "Looks for a newer build now and shows what it finds.";
    static constexpr const char* kAutomaticToolTip =
        "Once a day, in the background. A new build is offered in its own window.";
    static constexpr const char* kBetaToolTip = "Builds before a release, too. Off: only releases.";
    static constexpr const char* kOffText = "Off in Development Builds";

    // `feed` may be null: then updates are off whatever the settings say.
    Updater(UpdateFeed* feed, Prefs& prefs, Clock& clock, QString version, QString build, QObject* parent = nullptr);
    ~Updater() override;

    // A feed address is set and usable: the Updates pane offers checks.
    bool isOn() const;
    // "Version (build)", "?" for a missing part.
    QString versionText() const;
    static QString versionText(const QString& version, const QString& build);
    // Names the setting that turns updates on.
    static QString offToolTip();

    bool canCheck() const { return isOn() && !checking_; }
    bool isChecking() const { return checking_; }
    std::optional<QDateTime> lastCheck() const;
    // "Never", or the date and time of the last check in the locale's short form.
    QString lastCheckText() const;
    bool checksAutomatically() const;
    void setChecksAutomatically(bool on);
    bool beta() const;
    void setBeta(bool on);
    // Tolvanbox never installs a build itself: the switch stays off and
    // disabled, and its tool tip says so.
    static bool allowsAutomaticUpdates() { return false; }
    UpdateSwitchLook downloadSwitch() const;

    // A check the user asked for: its outcome becomes the notice, whatever it is.
    void checkForUpdates();
    // The last outcome to show; automatic checks set it only for a newer release.
    const std::optional<UpdateNotice>& notice() const { return notice_; }
    void clearNotice();
    // Opens the newer release's page (only an https one); false when there is none.
    bool openNoticePage(SystemActions& system) const;

Q_SIGNALS:
    void stateChanged();  // on, checking, last check, automatic, beta
    void noticeChanged();

private:
    QCoro::Task<> check(bool userAsked, CancelToken token);
    // Sleeps until the next daily check is due, checks, and again; ends when
    // automatic checks or updates are off.
    void restartSchedule();
    static QCoro::Task<> runSchedule(QPointer<Updater> self, Clock* clock, CancelToken token);
    QUrl feedUrl() const;
    void setChecking(bool on);
    void setNotice(std::optional<UpdateNotice> notice);

    UpdateFeed* feed_;
    Prefs& prefs_;
    Clock& clock_;
    const QString version_;
    const QString build_;
    bool checking_ = false;
    std::optional<UpdateNotice> notice_;
    TaskHandle<> schedule_;
    TaskHandle<> running_;
};

}  // namespace tolvan::ui
