#pragma once
// The editing commands that the key table and the Edit menu call.
#include "handlers/keys_clipboard.h"
#include "handlers/keys_comment.h"
#include "handlers/keys_complete.h"
#include "handlers/keys_go_to_line.h"
#include "handlers/keys_indent.h"
#include "handlers/keys_movement.h"
#include "handlers/keys_typing.h"
