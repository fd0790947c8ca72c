// A GUI header, for the layers test's own check.
#pragma once
