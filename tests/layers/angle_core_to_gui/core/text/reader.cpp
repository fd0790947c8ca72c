// A core reader that names a GUI header in angle brackets: the layers test
// must refuse it as it refuses the quoted form.
#include <gui/services/message_box.h>
