// The program as src/app/main.cpp starts it on a project, its form opened
// and the procedure list focused, for the row change under a real X server:
// once the code view is painted it says "ready WINDOW WIDTH HEIGHT ROWS",
// then reports each key's repaint of the code view (key_paint_reporter.h).
#include "core/state/command_line.h"
#include "core/state/grid.h"
#include "gui/grid/grid_view.h"
#include "gui/window/main_window.h"
#include "gui/window/program.h"

#include "first_paint.h"
#include "key_paint_reporter.h"

#include <QApplication>
#include <QKeyEvent>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    mokuji::set_up_application(app);
    const mokuji::Program_Services program;
    mokuji::main window(program.services(), mokuji::command_line_text(app.arguments().mid(1)));
    window.Form_Load();

    std::unique_ptr<After_Paint> code_view_painted;
    std::unique_ptr<Key_Paint_Reporter> reporter;
    const After_Paint shown(&window, [&] {
        auto *form_list = window.findChild<mokuji::Grid_View *>(QStringLiteral("Grid_frm"));
        form_list->SetFocus();
        // Opening the form is not measured: a key event of our own.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(form_list, &press);
        QApplication::sendEvent(form_list, &release);
        mokuji::Grid_View *code_view = window.views().made_Grid2_View();
        if (!window.panes().Grid2->Visible() || !code_view) {
            QCoreApplication::exit(1);
            return;
        }
        window.views().Grid1_View()->SetFocus();
        code_view_painted = std::make_unique<After_Paint>(code_view->viewport(), [&, code_view] {
            mokuji::Grid &list = *window.panes().Grid1;
            reporter = std::make_unique<Key_Paint_Reporter>(code_view->viewport(),
                                                            [&list] { return list.Row(); });
            Key_Paint_Reporter::say("ready " + QByteArray::number(window.winId()) + ' '
                                    + QByteArray::number(window.width()) + ' '
                                    + QByteArray::number(window.height()) + ' '
                                    + QByteArray::number(list.Rows()) + '\n');
        });
    });
    window.show();
    return app.exec();
}
