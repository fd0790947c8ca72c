// Menu commands that open the dialogs. (Placeholders until the dialogs land.)
#include "ui/main_window.h"

#include "model/project_reader.h"

namespace mokuji {

void main::menu_open_Click()
{
    if (st_.vbp_file.isEmpty())
        return;
    Vbp_Open(st_, panes_);
}

void main::Menu_op_Click() {}
void main::menu_hlp_Click() {}
void main::menu_info_Click() {}

} // namespace mokuji
