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

    QLabel *L_filename = nullptr;
    Drive_List *Drive = nullptr;
    Dir_List *Dir = nullptr;
    File_List *File = nullptr;
    QPushButton *cmd_open = nullptr;
    QPushButton *cmd_end = nullptr;

private:
    void show_message(const QString &text);

    Main_State &st_;
    Grid &Grid_frm_;
    Message_Service &messages_;
};

} // namespace mokuji
