/*
 * Forwards a redraw request to whichever application is current.
 */
#include "background_update/tasks/invalidate_app.h"

#include "tui/app/application.h"

namespace plok::invalidate_app {

void run() { tui::Application::invalidate_current(); }

}  // namespace plok::invalidate_app
