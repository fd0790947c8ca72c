// A layer's header, for the layers test's own check.
#pragma once
