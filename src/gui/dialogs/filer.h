// The open-project dialog: a drive list, a folder list and a list of the
// folder's project files; the choice goes into Main_State and the form list.
#pragma once

#include "gui/services/form_dialog.h"

class QLabel;
class QPushButton;

namespace mokuji {

struct Main_State;
class Grid;
class Message_Service;
class Drive_List;
class Dir_List;
class File_List;

// `filer`: the open-project dialog (ﾌｧｲﾙ → 開く).
class filer : public Form_Dialog {
    Q_OBJECT
public:
    // Built and loaded: the lists show the start folder. The choice goes
    // into `st` and the title cells of `Grid_frm`.
    filer(QWidget *owner, Main_State &st, Grid &Grid_frm, Message_Service &messages);

    void Form_Load();
    void Drive_Change();
    void Dir_Change();
    void Dir_KeyPress(int key_ascii);
    void File_Click();
    void File_KeyPress(int key_ascii);
    void cmd_open_Click();
    void cmd_end_Click();

    QLabel *L_filename = nullptr;    // the project file chosen
    Drive_List *Drive = nullptr;     // the drives
    Dir_List *Dir = nullptr;         // the folders of the current one
    File_List *File = nullptr;       // the folder's project files
    QPushButton *cmd_open = nullptr; // opens the project chosen
    QPushButton *cmd_end = nullptr;  // closes the dialog

private:
    void show_message(const QString &text);

    Main_State &st_;
    Grid &Grid_frm_; // the form list, whose title names the project
    Message_Service &messages_;
};

} // namespace mokuji
