// Shared helpers of the window tests: a main window wired to recording
// services in a temporary configuration folder, and the vocabulary to drive it.
#pragma once

#include "gui/grid/grid_view.h"
#include "gui/grid/line_control.h"
#include "gui/window/main_window.h"
#include "support/core_support.h"
#include "support/recording_gui_services.h"
#include "support/recording_services.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

namespace mokuji::test {

// Every grid row as cells joined by TABs, rows joined by "\n".
QString dump(const Grid *grid);

// The view of a grid, once it has caught up with what the running handler
// changed (posted events are delivered first).
Grid_View *view_of(const Grid *grid);

// What the grid's view shows, read through its model: the title row, then
// every row, as dump() writes them.
QString shown(const Grid *grid);

// What the widget shows on screen once pending events are handled (the
// window's stored image, so a part left unpainted shows as it was), and the
// widget painted afresh in full. The two are equal when every change was
// repainted.
QImage on_screen(QWidget *widget);
QImage painted_afresh(QWidget *widget);

// A click and a double click on row `row` (grid numbering) of the view; row
// 0 is the title row.
void double_click_row(const Grid *grid, int row);

// Triggers the menu item after checking that it exists and is enabled.
void trigger(QWidget &window, const char *name);

// The enabled state of the five items the menu states change, as
// "Menu_open on, Menu_close off, ...".
QString menu_states(const QWidget &window);

// The main window with its controls found by their object names, as the
// tests reach them.
class Window_Under_Test : public main {
public:
    Window_Under_Test(const Services &services, const QString &command_text);

    Grid *const Grid_frm;
    Grid *const Grid1;
    Grid *const Grid2;
    Grid_View *const Grid_frm_View;
    // Made on first use, as the window makes them.
    Grid_View *Grid1_View() const { return views().Grid1_View(); }
    Grid_View *Grid2_View() const { return views().Grid2_View(); }
    Line_Control *const Line1;
    QAction *const Menu_open;
    QAction *const Menu_close;
    QAction *const Menu_make;
    QAction *const Menu_Exit;
    QAction *const menu_compile;
    QAction *const menu_vb_go;
    QAction *const Menu_op;
    QAction *const menu_goto;
    QAction *const menu_refs;
    QAction *const menu_hlp;
    QAction *const menu_info;
};

// A main window with recording services. XDG_CONFIG_HOME points into a
// temporary folder for its whole life.
class Window_Fixture {
public:
    // `settings_lines`: when given, the settings file written before start-up
    // (CP932, CR LF); otherwise the start is a first start.
    explicit Window_Fixture(const QString &command_text = QString(),
                            const std::optional<QStringList> &settings_lines = QStringList());
    ~Window_Fixture();

    // Runs Form_Load, shows the window and waits until it is exposed and active.
    void start();

    Window_Under_Test &window() { return *window_; }
    Main_State &st() { return window_->state(); }
    QString config_folder() const;
    QString ini_path() const;
    QString temp_path(const QString &name) const;

    Recording_Message_Service messages;
    Recording_Process_Service processes;
    Recording_Color_Picker_Service colors;
    Recording_Help_Service help;
    int end_program_calls = 0;

private:
    QTemporaryDir dir_;
    QByteArray old_config_;
    std::unique_ptr<Window_Under_Test> window_;
};

// Drives the dialog that the next modal command opens; a dialog the steps
// leave open is cancelled so that the command returns.
template <class Dialog> void on_dialog(std::function<void(Dialog &)> steps)
{
    QTimer::singleShot(0, [steps] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("no open dialog");
            return;
        }
        steps(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace mokuji::test
