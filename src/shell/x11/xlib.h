// Xlib for the backend's files. The widget's own headers come first: Xlib defines None,
// Bool and Status as macros, which would break names of ours declared after it.
#pragma once

#include "picture/animation.h"
#include "picture/picture.h"
#include "ui/interaction/interaction.h"

#include <X11/Xlib.h>
