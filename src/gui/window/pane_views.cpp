/*
 * Hands out the grids' views, making the procedure list's and the code view's through stored
 * makers when they are asked for. Copies share one record, so a view made through one copy is
 * found by the others, and stop_making reaches them too. View_On_Show runs its maker when its grid
 * becomes visible.
 */
#include "gui/window/pane_views.h"

#include "gui/grid/grid_view.h"

namespace mokuji {

Pane_Views::Pane_Views(Grid_View *form_list, Maker procedure_list, Maker code_view)
    : views_(std::make_shared<Views>(
        Views{form_list, std::move(procedure_list), std::move(code_view), nullptr, nullptr}))
{}

Grid_View *Pane_Views::made(QPointer<Grid_View> &view, Maker &make)
{
    // A deleted view leaves the QPointer null, so the next call makes another, or gives nullptr
    // once stop_making has emptied the maker.
    if (!view && make)
        view = make();
    return view;
}

Grid_View *Pane_Views::procedure_list() const
{
    return views_ ? made(views_->procedure_list, views_->make_procedure_list) : nullptr;
}

Grid_View *Pane_Views::code_view() const
{
    return views_ ? made(views_->code_view, views_->make_code_view) : nullptr;
}

Grid_View *Pane_Views::made_procedure_list() const
{
    return views_ ? views_->procedure_list.data() : nullptr;
}

Grid_View *Pane_Views::made_code_view() const
{
    return views_ ? views_->code_view.data() : nullptr;
}

void Pane_Views::stop_making()
{
    if (!views_)
        return;
    views_->make_procedure_list = nullptr;
    views_->make_code_view = nullptr;
}

View_On_Show::View_On_Show(Grid *grid, std::function<void()> make)
    : grid_(grid), make_(std::move(make))
{
    grid->add_observer(this);
}

View_On_Show::~View_On_Show()
{
    if (grid_)
        grid_->remove_observer(this);
}

void View_On_Show::grid_visible_changed()
{
    if (grid_ && grid_->Visible() && make_)
        make_();
}

} // namespace mokuji
