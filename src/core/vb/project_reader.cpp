#include "core/vb/project_reader.h"

#include "core/state/grid.h"
#include "core/state/main_state.h"
#include "core/state/panes.h"
#include "core/text/code_page.h"
#include "core/platform/failure.h"
#include "core/platform/text_case.h"
#include "core/text/text_file.h"
#include "core/platform/win_path.h"

#include <QFileInfo>

namespace mokuji {

QList<Project_Entry> project_entries(const QStringList &project_lines)
{
    QList<Project_Entry> entries;
    for (const QString &line : project_lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            entries.append({line.left(eq), line.mid(eq + 1)});
    }
    return entries;
}

QStringList form_names(const QStringList &project_lines)
{
    QStringList names;
    for (const Project_Entry &entry : project_entries(project_lines)) {
        if (entry.key == QLatin1String("Form"))
            names.append(entry.value);
    }
    return names;
}

Project_Path split_project_path(const QString &vbp_file)
{
    // A path written as on Windows (sub\App.vbp) is found by resolve_path, so
    // its folder must end at its last "\" too, or no form of it opens.
    const auto is_separator = [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\');
    };
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < vbp_file.size(); ++i) {
        if (is_separator(vbp_file[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return {first < 0 ? QString() : vbp_file.left(first + 1),
            last < 0 ? QString() : vbp_file.left(last + 1),
            last < 0 ? vbp_file : vbp_file.mid(last + 1)};
}

void path_read(Main_State &st, const Panes &panes)
{
    const Project_Path path = split_project_path(st.vbp_file);
    st.Cur_drive = path.Cur_drive;
    st.File_path = path.File_path;
    panes.Grid_frm->setRow(0);
    panes.Grid_frm->setText(path.name);
}

namespace {

void list_forms(Main_State &st, const Panes &panes)
{
    // The project file is found before the folder changes, so a relative
    // name still names the same file.
    const QString project = resolve_path(st.vbp_file);
    const QString absolute_project =
        QFileInfo(project).isRelative() ? QFileInfo(project).absoluteFilePath() : project;
    make_drive_current(st.Cur_drive);
    make_folder_current(st.File_path);
    panes.window->set_caption(upper_by_char(st.vbp_file));

    const QStringList names = form_names(read_text_lines(absolute_project, ansi_code_page()));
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
    for (int k = 1; k <= int(names.size()); ++k) {
        grid.setRows(k + 1);
        grid.setCol(0);
        grid.setRow(k);
        grid.setText(upper_by_char(st.Frm_File[k - 1]));
    }
    grid.setRow(0);
    grid.setRow(1);
    grid.setTopRow(1);
    grid.setVisible(true);
    panes.window->set_menu_state(Menu_State::Project_Open);
}

} // namespace

void Vbp_Open(Main_State &st, const Panes &panes)
{
    // Running out of memory on a strange file is a failure like any other.
    failing_on_bad_alloc([&st, &panes] { list_forms(st, panes); });
}

} // namespace mokuji
