#pragma once
// The loads that fill a new project window, one after another: the box's
// projects and the window's project, connections, the Git environment,
// repositories, file roots, then the open workspace (which starts the sync
// loop), then the background Git fetch and last a banner when the box's git
// has a filter problem. Every
// step handles its own failure and the sequence goes on. The sequence stops
// once the window's model is gone or the token is cancelled (the window is
// closing), so a closing window never starts its sync loop. GUI thread only.

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class AppModel;

class FirstLoads {
public:
    // `calls` reaches the same box as the model.
    static QCoro::Task<> run(QPointer<AppModel> model, ClientCalls calls, CancelToken token);
};

}  // namespace tolvan::ui
