#pragma once
// Refresh task: asks the running application for a redraw, from any thread.
namespace plok::invalidate_app {

void run();

}  // namespace plok::invalidate_app
