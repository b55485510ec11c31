#include "globals.h"

namespace plok {

Globals globals;
std::recursive_mutex state_lock;

}  // namespace plok
