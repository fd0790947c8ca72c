// What the settings file holds, as the texts read from it: the Visual Basic
// and editor command lines, the open dialog's start folder, the 13 colour
// slots and whether every kind is listed. The program's state is these and its own.
#pragma once

#include <QString>

namespace mokuji {

struct Settings {
    QString ini_File; // the settings file itself
    // Read instead while ini_File does not exist: the Windows directory's
    // file, where the user's own lives elsewhere (empty otherwise).
    QString ini_Shared_File;
    QString Start_dir; // start=: the folder the open dialog starts in
    QString Vb_path;   // vb_path=: the Visual Basic program's command line
    QString Vb_op;     // vb_option=: what follows the project in its commands
    QString Edit_Path; // editor=: the editor's command line
    QString Edit_Op;   // option=: the editor's line option, or its template
    // 1= to 13=: the colour slots, as written: the window's background, then
    // for the form list, the procedure list and the code view each their
    // title row's back and fore colours and their cells' back and fore.
    QString c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13;
    // "1" when the procedure and form lists show every kind (ﾂｰﾙ → すべて表示);
    // anything else, or no all= line, is the defined lists.
    QString All_Kinds;

    bool all_kinds() const { return All_Kinds == QLatin1String("1"); }

    // Colour slot k, 1 to 13.
    QString &color_slot(int k);
    const QString &color_slot(int k) const;
};

} // namespace mokuji
