// The one record of the program's state, owned by the main window.
#pragma once

#include "core/settings/settings.h"
#include "core/vb/body_extraction.h"
#include "core/vb/source_lines.h"

#include <QList>

#include <QString>
#include <QStringList>

namespace mokuji {

// The settings' fields are the state's own: st.Edit_Path, st.c1.
struct Main_State : Settings {
    // Public fields, shared with the dialogs.
    QString Open_File;
    QString vbp_file;
    QString File_path;
    QString Cur_drive;

    // The main window's own.
    QStringList Frm_File = QStringList(101); // grows past slot 100 when needed
    QString Grid_Flag;
    Source_Lines Src_Line;                    // the form file's text, held once
    QStringList Proc_Head = QStringList(101); // grows past slot 100 when needed
    // With every kind listed, row r's lines are Proc_Body[r - 1]; empty when
    // the defined list is shown, whose bodies are found by their heads.
    QList<Body_Range> Proc_Body;
    QString Line_Cnt;
    // Open_File as the project writes the form's name (Open_File has it
    // upper-cased): what is opened, where names differ only in case.
    QString Open_File_Written;
};

} // namespace mokuji
