// Qt's own Japanese translation, so standard buttons and dialogs (Yes/No,
// the colour picker) read as on a Japanese system.
#pragma once

class QCoreApplication;

namespace mokuji {

// Loads qtbase_ja from Qt's translations folder into the application; false
// when it is not installed, and the standard texts then stay in English.
bool install_qt_translation(QCoreApplication &app);

} // namespace mokuji
