// Qt's own Japanese translation, so standard buttons and dialogs (Yes/No,
// the colour picker) read as on a Japanese system; and the language of the
// command-line tools.
#pragma once

class QCoreApplication;

namespace mokuji {

// Loads qtbase_ja from Qt's translations folder into the application; false
// when it is not installed, and the standard texts then stay in English.
bool install_qt_translation(QCoreApplication &app);

// The tools' texts are written in Japanese, as the window's are; under any
// other language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) they are read in
// English from the translation embedded in the tool (":/i18n/mokuji_en.qm").
// A Japanese user's start loads nothing. False when the texts stay Japanese.
bool install_tool_translation(QCoreApplication &app);

} // namespace mokuji
