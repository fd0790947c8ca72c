// A reader of VB sources that reaches up into the state: the layers test must
// refuse it.
#include "core/state/main_state.h"
