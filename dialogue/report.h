// The exit statuses and the end of a run now live in dialogue/run_end.h; this header
// keeps the files that include it by its former name building.
#pragma once

#include "dialogue/run_end.h"
