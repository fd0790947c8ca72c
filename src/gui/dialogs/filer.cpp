/*
 * Runs a dialog for choosing one .vbp file. Control flows down the three lists: a drive change
 * opens a folder, a folder change refills the file list, and a selected file goes into the shared
 * state and row 0 of the grid at once, before OK is pressed. OK adds the full path in row 1 and
 * accepts; the cancel button empties the stored path again. The handlers that open folders catch
 * the failures themselves.
 */
#include "gui/dialogs/filer.h"

#include "gui/dialogs/file_lists.h"

#include "core/platform/message_service.h"
#include "core/platform/win_path.h"
#include "core/state/grid.h"
#include "core/state/main_state.h"
#include "gui/services/fonts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace mokuji {

filer::filer(QWidget *owner, Main_State &st, Grid &Grid_frm, Message_Service &messages)
    : Form_Dialog(owner, QStringLiteral("filer"), QStringLiteral("open file"), 5295, 4500), st_(st),
      Grid_frm_(Grid_frm), messages_(messages)
{
    setFont(japanese_font(9));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);

    L_filename = new QLabel(this);
    L_filename->setObjectName(QStringLiteral("L_filename"));
    L_filename->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette label_pal = L_filename->palette();
    label_pal.setColor(QPalette::WindowText, Qt::white);
    L_filename->setPalette(label_pal);
    place(L_filename, 240, 360, 4665, 240);

    Drive = new Drive_List(this);
    Drive->setObjectName(QStringLiteral("Drive"));
    place(Drive, 240, 720, 2415, 300);

    Dir = new Dir_List(this);
    Dir->setObjectName(QStringLiteral("Dir"));
    place(Dir, 240, 1080, 2415, 2190);

    File = new File_List(this, QStringLiteral("*.vbp"));
    File->setObjectName(QStringLiteral("File"));
    place(File, 2880, 720, 2055, 2610);

    cmd_open =
        add_button(this, QStringLiteral("cmd_open"), QStringLiteral("o k"), 2520, 3600, 1095, 495);
    cmd_end =
        add_button(this, QStringLiteral("cmd_end"), QStringLiteral("cancel"), 3960, 3600, 975, 495);

    connect(Drive, &Drive_List::Change, this, &filer::Drive_Change);
    connect(Dir, &Dir_List::Change, this, &filer::Dir_Change);
    connect(Dir, &Dir_List::KeyPress, this, &filer::Dir_KeyPress);
    connect(File, &File_List::Click, this, &filer::File_Click);
    connect(File, &File_List::KeyPress, this, &filer::File_KeyPress);
    connect(cmd_open, &QPushButton::clicked, this, &filer::cmd_open_Click);
    connect(cmd_end, &QPushButton::clicked, this, &filer::cmd_end_Click);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        centre_on(screen->availableGeometry());

    // Comes after the connections: loading works through the Change signals, and without them the
    // file list would stay empty.
    Form_Load();
}

void filer::show_message(const QString &text)
{
    messages_.show_message(this, app_title(), text);
}

void filer::Form_Load()
{
    // Without a start folder the dialog opens on the current folder.
    const QString start = st_.Start_dir.isEmpty() ? current_folder() : st_.Start_dir;
    // Selecting the drive already opens a folder on it through Drive_Change. The next step moves
    // on to the start folder; if that is missing, the lists keep showing the drive's folder.
    Drive->setDrive(start);
    try {
        Dir->setPath(start);
    } catch (const Path_Not_Found &) {
        show_message(QStringLiteral("スタートディレクトリが、見つかりません。"));
    } catch (const Failure &) {
    }
}

void filer::Drive_Change()
{
    try {
        Dir->setPath(Drive->current_folder());
        L_filename->setText(Dir->Path());
    } catch (const Drive_Not_Ready &) {
        show_message(QStringLiteral("ドライブの準備ができてません。"));
        // Falls back to the drive that holds the program. When that changes the selection, this
        // handler runs again and fills the lists from the new drive.
        Drive->setDrive(program_folder());
    } catch (const Failure &) {
    }
}

void filer::Dir_Change()
{
    try {
        File->setPath(Dir->Path());
        L_filename->setText(File->Path());
    } catch (const Failure &) {
    }
}

void filer::Dir_KeyPress(int key_ascii)
{
    // 13 is the Enter key's character. The open folder's own entry is ignored, as a double click
    // on it is.
    if (key_ascii != 13 || Dir->highlighted() == Dir->Path())
        return;
    try {
        Dir->setPath(Dir->highlighted());
    } catch (const Failure &) {
    }
}

void filer::File_Click()
{
    const QString name = File->FileName();
    if (name.isEmpty()) {
        show_message(QStringLiteral("ファイルが選択せれていません。"));
        return;
    }
    Grid &grid = Grid_frm_;
    grid.setRow(0);
    grid.setText(name);

    Main_State &st = st_;
    const QString path = Dir->Path();
    const QChar sep = path_separator();
    // A folder that already ends in the separator gets no second one. Either way File_path ends in
    // it, and vbp_file is File_path plus the name.
    if (path.endsWith(sep)) {
        st.vbp_file = path + name;
        st.File_path = path;
    } else {
        st.vbp_file = path + sep + name;
        st.File_path = path + sep;
    }
    L_filename->setText(st.vbp_file);
}

void filer::File_KeyPress(int key_ascii)
{
    // Enter with nothing selected is ignored here, while the OK button answers it with a message.
    if (key_ascii == 13 && !File->FileName().isEmpty())
        cmd_open_Click();
}

void filer::cmd_open_Click()
{
    if (File->FileName().isEmpty()) {
        show_message(QStringLiteral("ファイルが選択せれていません。"));
        return;
    }
    Grid &grid = Grid_frm_;
    grid.setRow(1);
    // File_Click left the full path in the label. Opening another folder replaces it but also
    // clears the selection, and the check above stops that case.
    grid.setText(L_filename->text());
    accept();
}

void filer::cmd_end_Click()
{
    st_.vbp_file.clear();
    reject();
}

} // namespace mokuji
