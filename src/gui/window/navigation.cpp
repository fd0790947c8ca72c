// The event handlers of the three grids: moving from pane to pane.
#include "gui/window/navigation.h"

#include "core/launch/edit_jump.h"
#include "core/platform/failure.h"
#include "core/platform/int16.h"
#include "core/platform/message_service.h"
#include "core/platform/win_path.h"
#include "core/state/columns.h"
#include "core/state/grid.h"
#include "core/state/main_state.h"
#include "core/text/code_page_path.h"
#include "core/text/text_file.h"
#include "core/vb/source_indexer.h"
#include "gui/grid/grid_view.h"
#include "gui/panes/code_view.h"
#include "gui/panes/procedure_list.h"

namespace mokuji {

namespace {

const QString editor_message = QStringLiteral("Editer path を確認してください。");

// Puts Grid_Flag back to "on" however the handler ends.
class Flag_Off {
public:
    // While Grid_Flag is off, Grid1_RowColChange leaves the code view as it is, so a handler can
    // move Grid1's current cell without a refill at each step. The destructor sets it to on
    // whatever it was before, so two of these must not be nested: the inner one would end the
    // outer one's quiet time early.
    explicit Flag_Off(Main_State &st) : st_(st) { st_.Grid_Flag = QStringLiteral("off"); }
    ~Flag_Off() { st_.Grid_Flag = QStringLiteral("on"); }
    Flag_Off(const Flag_Off &) = delete;
    Flag_Off &operator=(const Flag_Off &) = delete;

private:
    Main_State &st_;
};

} // namespace

// The form list's view is fetched once here; the other two are asked for through views_ at each
// use, since asking is what makes them. st is held by reference, so changes made here are the
// window's too.
Navigation::Navigation(QWidget *window, Main_State &st, const Panes &panes, const Pane_Views &views,
                       const Services &services)
    : QObject(window), Grid_frm(panes.Grid_frm), Grid1(panes.Grid1), Grid2(panes.Grid2),
      Grid_frm_View(views.Grid_frm_View()), views_(views), window_(window), st_(st), panes_(panes),
      services_(services)
{}

void Navigation::code_view_fill()
{
    // Text() gives Grid1's current cell, so its row and column must stand on the wanted entry
    // before this is called.
    if (Grid1->Text() == QLatin1String("General Declarations"))
        General_Read(st_, panes_);
    else
        Frm_Read(st_, panes_);
}

void Navigation::refill_code_view()
{
    // Hidden while it is being filled. If the fill throws, the pane stays hidden.
    Grid2->setVisible(false);
    code_view_fill();
    Grid2->setVisible(true);
}

bool Navigation::open_chosen_form()
{
    // Noted because the new path has to be in the state before Frm_Open runs, which is given only
    // the state and the panes; a refused file puts all three back.
    const QString previous_file = st_.Open_File;
    const QString previous_written = st_.Open_File_Written;
    const QString previous_count = st_.Line_Cnt;
    st_.Open_File = st_.File_path + Grid_frm->Text();
    // Grid row 1 belongs to Frm_File[0], so row 3 gives index 2. Row 0 gives -1 and, like an index
    // past the end, leaves Open_File_Written empty.
    const int form = Grid_frm->Row() - 1;
    st_.Open_File_Written =
        form >= 0 && form < st_.Frm_File.size() ? st_.File_path + st_.Frm_File[form] : QString();
    st_.Line_Cnt = QStringLiteral("0");
    try {
        Frm_Open(st_, panes_);
    } catch (const File_Too_Long &failure) {
        // Refused before anything was read in: everything stays as it was.
        st_.Open_File = previous_file;
        st_.Open_File_Written = previous_written;
        st_.Line_Cnt = previous_count;
        services_.messages->show_message(window_, app_title(), failure.text());
        return false;
    } catch (const File_Too_Large &failure) {
        st_.Open_File = previous_file;
        st_.Open_File_Written = previous_written;
        st_.Line_Cnt = previous_count;
        services_.messages->show_message(window_, app_title(), failure.text());
        return false;
    } catch (const Failure &) {
        // Unlike the two refusals above, this keeps the new path in Open_File, which the message
        // names, and hides both panes so that no earlier file's lines stay in sight.
        services_.messages->show_message(window_, app_title(),
                                         QStringLiteral("%1 を開けません。").arg(st_.Open_File));
        Grid1->setVisible(false);
        Grid2->setVisible(false);
        return false;
    }
    code_view_fill();
    Grid1->setVisible(true);
    Grid2->setVisible(true);
    return true;
}

void Navigation::Grid_frm_RowColChange()
{
    Grid1->setVisible(false);
    Grid2->setVisible(false);
}

void Navigation::Grid_frm_DblClick()
{
    bool opened = false;
    {
        // The guard's block ends before the focus moves, so Grid_Flag is on again by then. Inside
        // it Grid1's row 0 is made current for the comparison: when its text equals the chosen
        // name, the file is not opened again and the focus stays.
        Flag_Off guard(st_);
        Grid1->setCol(Procedure_Column::Header);
        Grid1->setRow(0);
        if (Grid_frm->Text() != Grid1->Text())
            opened = open_chosen_form();
    }
    if (opened)
        Grid1_View()->SetFocus();
}

void Navigation::Grid_frm_KeyPress(int key_ascii)
{
    if (key_ascii == 13) {
        if (open_chosen_form())
            Grid1_View()->SetFocus();
    } else if (key_ascii == 27) {
        emit close_requested();
    }
}

void Navigation::Grid1_RowColChange()
{
    // Tested before Grid_Flag, so the code view goes with a hidden procedure list even while a
    // handler holds the flag off.
    if (!Grid1->Visible()) {
        Grid2->setVisible(false);
        return;
    }
    if (st_.Grid_Flag == QLatin1String("off"))
        return;
    refill_code_view();
}

void Navigation::Grid1_KeyPress(int key_ascii)
{
    try {
        switch (key_ascii) {
        case 8:
            Grid1->setVisible(false);
            Grid2->setVisible(false);
            Grid_frm_View->SetFocus();
            break;
        case 13:
            // Enter on a line number starts the editor there; in another column it refills the
            // code view and moves into it at row 1.
            if (Grid1->Col() == Procedure_Column::Line) {
                // The empty row of a file without entries has no line.
                if (!st_.Edit_Path.isEmpty() && !Grid1->Text().isEmpty())
                    Edit_Jump(st_, *services_.processes, Grid1->Text());
            } else {
                refill_code_view();
                Grid2->setRow(1);
                Grid2->setTopRow(1);
                Grid2_View()->SetFocus();
            }
            break;
        case 27:
            Grid1->setVisible(false);
            Grid2->setVisible(false);
            Grid_frm_View->SetFocus();
            break;
        default: break;
        }
    } catch (const Failure &) {
        services_.messages->show_message(window_, app_title(), editor_message);
    }
}

void Navigation::Grid2_KeyPress(int key_ascii)
{
    try {
        switch (key_ascii) {
        case 8: Grid1_View()->SetFocus(); break;
        case 13: {
            if (st_.Edit_Path.isEmpty()
                || Grid1->TextMatrix(Grid1->Row(), Procedure_Column::Line).isEmpty())
                break;
            // Without the flag off, moving Grid1 to the line column and back would count as a
            // change of cell and refill the code view.
            Flag_Off guard(st_);
            Grid1->setCol(Procedure_Column::Line);
            const std::int16_t n = text_to_int16(Grid1->Text());
            const std::int16_t line = add16(n, to_int16(Grid2->Row()));
            // Moved back before the jump, so the column is right even when Edit_Jump throws.
            Grid1->setCol(Procedure_Column::Header);
            Edit_Jump(st_, *services_.processes, QString::number(line));
            break;
        }
        case 27:
            Grid2->setVisible(false);
            Grid1_View()->SetFocus();
            break;
        case 82:
        case 114: {
            // R or r reads the file again. The rows of all three grids are noted first, so that
            // the same places can be chosen afterwards.
            const std::int16_t a = to_int16(Grid_frm->Row());
            const std::int16_t b = to_int16(Grid1->Row());
            const std::int16_t c = to_int16(Grid2->Row());
            Grid1->setVisible(false);
            Grid2->setVisible(false);
            try {
                Frm_Open(st_, panes_);
            } catch (const File_Too_Long &failure) {
                Grid1->setVisible(true);
                Grid2->setVisible(true);
                services_.messages->show_message(window_, app_title(), failure.text());
                return;
            } catch (const File_Too_Large &failure) {
                Grid1->setVisible(true);
                Grid2->setVisible(true);
                services_.messages->show_message(window_, app_title(), failure.text());
                return;
            }
            Grid1->setVisible(true);
            Grid2->setVisible(true);
            // Sent only once the read has succeeded; the two refusals return before it.
            emit file_read_again(resolve_path(st_.Open_File, st_.Open_File_Written));
            Grid_frm->setRow(a);
            if (Grid1->TextMatrix(1, Procedure_Column::Line).isEmpty()) {
                // No entries any more: none of the old lines may stay.
                refill_code_view();
                Grid2_View()->SetFocus();
                break;
            }
            if (Grid1->Row() == b) {
                // No row change to refill the view: show the lines just read.
                refill_code_view();
            } else {
                // The refill comes from Grid1_RowColChange, which needs Grid1 visible and
                // Grid_Flag on; that is why the panes are shown before this and no guard is held.
                Grid1->setRow(b);
            }
            // Comes after the refill, so that the row is chosen among the new lines.
            Grid2->setRow(c);
            Grid2_View()->SetFocus();
            break;
        }
        default: break;
        }
    } catch (const Failure &) {
        services_.messages->show_message(window_, app_title(), editor_message);
    }
}

} // namespace mokuji
