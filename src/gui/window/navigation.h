// The panes' navigation: the event handlers of the three grids, moving from
// the form list to the procedure list to the code view and back.
#pragma once

#include "core/state/panes.h"
#include "gui/window/form_opener.h"
#include "gui/window/pane_views.h"
#include "gui/window/services.h"

#include <QObject>

class QWidget;

namespace mokuji {

struct Main_State;

class Navigation : public QObject, public Form_Opener {
    Q_OBJECT
public:
    // `window` owns the messages shown.
    Navigation(QWidget *window, Main_State &st, const Panes &panes, const Pane_Views &views,
               const Services &services);

    void Grid_frm_RowColChange();
    void Grid_frm_DblClick();
    void Grid_frm_KeyPress(int key_ascii);
    void Grid1_RowColChange();
    void Grid1_KeyPress(int key_ascii);
    void Grid2_KeyPress(int key_ascii);

    bool open_chosen_form() override;

signals:
    // Esc in the form list: the project is to be closed.
    void close_requested();
    // R in the code view read this file again from disk.
    void file_read_again(const QString &path);

private:
    void code_view_fill();
    void refill_code_view();

    Grid *Grid_frm;           // the form list
    Grid *Grid1;              // the procedure list
    Grid *Grid2;              // the code view
    Grid_View *Grid_frm_View; // the form list's view
    Pane_Views views_;
    Grid_View *Grid1_View() const { return views_.Grid1_View(); }
    Grid_View *Grid2_View() const { return views_.Grid2_View(); }
    QWidget *window_;
    Main_State &st_;
    Panes panes_; // what the fills write
    Services services_;
};

} // namespace mokuji
