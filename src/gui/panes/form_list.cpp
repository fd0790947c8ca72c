#include "gui/panes/form_list.h"

#include "core/platform/failure.h"
#include "core/platform/text_case.h"
#include "core/platform/win_path.h"
#include "core/state/columns.h"
#include "core/state/grid.h"
#include "core/state/main_state.h"
#include "core/state/panes.h"
#include "core/text/code_page.h"
#include "core/text/text_file.h"
#include "core/vb/project_reader.h"
#include "core/vb/project_sources.h"

namespace mokuji {

void path_read(Main_State &st, const Panes &panes)
{
    const Project_Path path = split_project_path(st.vbp_file);
    st.Cur_drive = path.Cur_drive;
    st.File_path = path.File_path;
    panes.Grid_frm->setRow(0);
    panes.Grid_frm->setText(path.name);
}

namespace {

int list_forms(Main_State &st, const Panes &panes)
{
    // The project file is found before the folder changes, so a relative
    // name still names the same file.
    const QString project = resolve_path(st.vbp_file);
    const QString absolute_project = absolute_path(project);
    make_drive_current(st.Cur_drive);
    make_folder_current(st.File_path);
    panes.window->set_caption(upper_by_char(st.vbp_file));

    const QStringList lines = read_text_lines(absolute_project, ansi_code_page());
    const QStringList names = st.all_kinds() ? project_source_names(lines) : form_names(lines);
    // Row numbers are 16-bit: one more than the forms must fit.
    if (names.size() > 32766)
        throw Failure(QStringLiteral("%1 のフォームが多すぎます。").arg(st.vbp_file));
    for (qsizetype n = 0; n < names.size(); ++n) {
        if (n < st.Frm_File.size())
            st.Frm_File[n] = names[n];
        else
            st.Frm_File.append(names[n]);
    }

    Grid &grid = *panes.Grid_frm;
    if (names.isEmpty() && st.all_kinds()) {
        // Nothing to list: no rows of another project, and no list shown.
        grid.setRows(2);
        grid.setTextMatrix(1, Form_Column::Name, QString());
        grid.setRow(0);
        grid.setRow(1);
        grid.setTopRow(1);
        grid.setVisible(false);
        panes.window->set_menu_state(Menu_State::Project_Open);
        return 0;
    }
    for (int k = 1; k <= int(names.size()); ++k) {
        grid.setRows(k + 1);
        grid.setCol(Form_Column::Name);
        grid.setRow(k);
        grid.setText(upper_by_char(st.Frm_File[k - 1]));
    }
    grid.setRow(0);
    grid.setRow(1);
    grid.setTopRow(1);
    grid.setVisible(true);
    panes.window->set_menu_state(Menu_State::Project_Open);
    return int(names.size());
}

} // namespace

int Vbp_Open(Main_State &st, const Panes &panes)
{
    // Running out of memory on a strange file is a failure like any other.
    return failing_on_bad_alloc([&st, &panes] { return list_forms(st, panes); });
}

} // namespace mokuji
