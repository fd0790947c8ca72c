// The about box: the program's name and the version of this build.
#pragma once

#include "gui/services/form_dialog.h"

class QLabel;
class QPushButton;

namespace mokuji {

class info : public Form_Dialog {
    Q_OBJECT
public:
    // Built and loaded, centred on its owner.
    explicit info(QWidget *owner);

    void Form_Load();
    void Command1_Click();

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *L_ver = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QPushButton *Command1 = nullptr;
};

} // namespace mokuji
