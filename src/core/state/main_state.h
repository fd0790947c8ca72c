// The one record of the program's state, owned by the main window.
#pragma once

#include "core/settings/settings.h"
#include "core/state/procedure_rows.h"
#include "core/vb/body_extraction.h"
#include "core/vb/source_lines.h"

#include <QList>

#include <QString>
#include <QStringList>

namespace mokuji {

// The settings' fields are the state's own: st.Edit_Path, st.c1. The
// fields keep the names the program has always given them; each says what
// it holds.
struct Main_State : Settings {
    // Public fields, shared with the dialogs.
    QString Open_File; // the form file shown in the panes, upper-cased
    QString vbp_file;  // the open project's file; empty when none is open
    QString File_path; // the project's folder, with its separator at the end
    QString Cur_drive; // vbp_file up to its first separator: the drive (C:\ on Windows)

    // The main window's own.
    // The project's form files as it writes them, one per form list row
    // (slot 0 is row 1); grows past slot 100 when needed.
    QStringList Frm_File = QStringList(101);
    // "off" while a handler moves the procedure list's current cell itself,
    // so that its RowColChange leaves the code view alone; "on" otherwise.
    QString Grid_Flag;
    Source_Lines Src_Line; // the form file's text, held once; Grid2 reads its lines here
    // Each procedure list row's whole header line (slot r is row r), which
    // finds its lines in Src_Line: read from the rows Grid1 shows, not a copy.
    Procedure_Heads Proc_Head;
    // With every kind listed, row r's lines are Proc_Body[r - 1]; empty when
    // the defined list is shown, whose bodies are found by their heads.
    QList<Body_Range> Proc_Body;
    // The form file's line count as text; "0" while it is being read in.
    QString Line_Cnt;
    // Open_File as the project writes the form's name (Open_File has it
    // upper-cased): what is opened, where names differ only in case.
    QString Open_File_Written;
};

} // namespace mokuji
