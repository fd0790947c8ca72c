// The about box: the program's name and the version of this build.
#pragma once

#include "gui/services/form_dialog.h"

class QLabel;
class QPushButton;

namespace mokuji {

// `info`: the about box (ﾍﾙﾌﾟ → バージョン情報).
class info : public Form_Dialog {
    Q_OBJECT
public:
    // Built and loaded, centred on its owner.
    explicit info(QWidget *owner);

    void Form_Load();
    void Command1_Click();

    QLabel *Image1 = nullptr;        // the program's picture
    QLabel *Label1 = nullptr;        // the program's name
    QLabel *L_ver = nullptr;         // the version of this build
    QLabel *Label3 = nullptr;        // "write to us" above the addresses
    QLabel *Label4 = nullptr;        // the mail address
    QLabel *Label5 = nullptr;        // the web address
    QPushButton *Command1 = nullptr; // OK
};

} // namespace mokuji
