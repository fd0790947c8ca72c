// The program's picture: an open book with an index tab, 32 x 32.
#pragma once

#include <QPixmap>

namespace mokuji {

QPixmap program_picture();

} // namespace mokuji
