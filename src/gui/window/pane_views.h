// The views of the three grids, for what only a view can do: take the focus,
// scroll a row into sight. The procedure list's and the code view's are made
// when first asked for or when their grid is first shown: the window starts
// with both hidden, and making a view is most of what a hidden pane costs.
#pragma once

#include "core/state/grid.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace mokuji {

class Grid_View;

class Pane_Views {
public:
    using Maker = std::function<Grid_View *()>;

    Pane_Views() = default;
    Pane_Views(Grid_View *form_list, Maker procedure_list, Maker code_view);

    // By role. The procedure list's and the code view's are made on the
    // first call; made_...() gives the view if it is made, else nullptr.
    Grid_View *form_list() const { return views_ ? views_->form_list : nullptr; }
    Grid_View *procedure_list() const;
    Grid_View *code_view() const;
    Grid_View *made_procedure_list() const;
    Grid_View *made_code_view() const;

    // The same under the names of the grids, for the program's procedures
    // (Grid1_View()->SetFocus(), as they move the focus).
    Grid_View *Grid_frm_View() const { return form_list(); }
    Grid_View *Grid1_View() const { return procedure_list(); }
    Grid_View *Grid2_View() const { return code_view(); }
    Grid_View *made_Grid1_View() const { return made_procedure_list(); }
    Grid_View *made_Grid2_View() const { return made_code_view(); }

    // Makes no view from now on: the window is going.
    void stop_making();

private:
    struct Views {
        Grid_View *form_list = nullptr;
        Maker make_procedure_list;
        Maker make_code_view;
        QPointer<Grid_View> procedure_list;
        QPointer<Grid_View> code_view;
    };
    static Grid_View *made(QPointer<Grid_View> &view, Maker &make);

    // Shared by the copies the window's command objects hold.
    std::shared_ptr<Views> views_;
};

// Makes a pane's view when its grid is shown while the view is still to be
// made; the view, made in the middle of the grid's telling, hears of the
// change as well.
class View_On_Show final : public Grid_Observer {
public:
    View_On_Show(Grid *grid, std::function<void()> make);
    ~View_On_Show();
    View_On_Show(const View_On_Show &) = delete;
    View_On_Show &operator=(const View_On_Show &) = delete;

    void grid_size_changed() override {}
    void grid_text_changed(int, int) override {}
    void grid_current_changed() override {}
    void grid_top_row_changed() override {}
    void grid_visible_changed() override;
    void grid_colors_changed() override {}

private:
    QPointer<Grid> grid_;
    std::function<void()> make_;
};

} // namespace mokuji
