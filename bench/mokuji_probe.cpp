// The program as src/app/main.cpp starts it, ended once its window is painted:
// start-up as a whole process. With --open-form it presses Enter on the form
// list first and ends once the code view is painted.
#include "core/state/command_line.h"
#include "core/state/grid.h"
#include "gui/grid/grid_view.h"
#include "gui/window/main_window.h"
#include "gui/window/program.h"

#include "first_paint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    mokuji::set_up_application(app);
    const mokuji::Program_Services program;

    QStringList arguments = app.arguments().mid(1);
    const bool open_form = arguments.removeAll(QStringLiteral("--open-form")) > 0;
    mokuji::main window(program.services(), mokuji::command_line_text(arguments));
    window.Form_Load();

    std::unique_ptr<After_Paint> code_view_painted;
    const After_Paint shown(&window, [&] {
        if (!open_form) {
            QCoreApplication::quit();
            return;
        }
        auto *form_list = window.findChild<mokuji::Grid_View *>(QStringLiteral("Grid_frm"));
        form_list->SetFocus();
        // A key event of our own: the program links no test library, so
        // the probe does not either.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(form_list, &press);
        QApplication::sendEvent(form_list, &release);
        // Showing the code view made its view; it is painted later.
        mokuji::Grid_View *code_view = window.views().made_Grid2_View();
        if (!window.panes().Grid2->Visible() || !code_view) {
            QCoreApplication::exit(1);
            return;
        }
        code_view_painted =
            std::make_unique<After_Paint>(code_view->viewport(), [] { QCoreApplication::quit(); });
    });
    window.show();
    return app.exec();
}
