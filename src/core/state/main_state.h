// The one record of the program's state, owned by the main window.
#pragma once

#include <QString>
#include <QStringList>

namespace mokuji {

struct Main_State {
    // Public fields, shared with the dialogs.
    QString Open_File;
    QString ini_File;
    QString vbp_file;
    QString File_path;
    QString Cur_drive;
    QString Start_dir;
    QString Vb_path;
    QString Vb_op;
    QString Edit_Path;
    QString Edit_Op;
    QString c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13;

    // The main window's own.
    QStringList Frm_File = QStringList(101); // grows past slot 100 when needed
    QString Grid_Flag;
    QStringList Src_Line;
    QStringList Proc_Head = QStringList(101); // grows past slot 100 when needed
    QString Line_Cnt;
    // Open_File as the project writes the form's name (Open_File has it
    // upper-cased): what is opened, where names differ only in case.
    QString Open_File_Written;

    // Colour slot k, 1 to 13.
    QString &color_slot(int k);
    const QString &color_slot(int k) const;
};

} // namespace mokuji
