// Going to a definition and finding references: the two commands at the end
// of the tools menu, over the project's index, read on first use.
#pragma once

#include "core/state/panes.h"
#include "gui/window/pane_views.h"
#include "gui/window/services.h"

#include <QString>
#include <memory>

class QWidget;

namespace mokuji {

struct Main_State;
class Form_Opener;
class Project_Index;

class Search_Commands {
public:
    // `window` owns the dialogs and messages; `forms` opens a form file as
    // the form list's Enter does.
    Search_Commands(QWidget *window, const Main_State &st, const Panes &panes,
                    const Pane_Views &views, const Services &services, Form_Opener &forms);
    ~Search_Commands();

    void menu_goto_Click();
    void menu_refs_Click();

    // The project opened or closed: the index of the one before must not
    // serve the next.
    void drop_index();
    // The file was read again from disk.
    void file_read_again(const QString &path);

private:
    // The project's index, read on first use after the project opened.
    Project_Index &project_index();
    // Shows a definition that is a form's procedure-list entry as choosing
    // it in the panes would; false when it is none.
    bool show_form_entry(const QString &file, int line);
    void start_editor_on(const QString &file, int line);

    QWidget *window_;
    const Main_State &st_;
    Grid &form_list() const { return *panes_.form_list(); }
    Grid &procedure_list() const { return *panes_.procedure_list(); }
    Grid &code_view() const { return *panes_.code_view(); }
    Panes panes_;
    Pane_Views views_;
    Services services_;
    Form_Opener &forms_;
    std::unique_ptr<Project_Index> index_;
};

} // namespace mokuji
