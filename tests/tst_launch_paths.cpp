// The file handed to a started program is always an absolute path, so a
// name beginning with "-" or "+" never reaches it as an option.
#include "support/test_support.h"

#include "core/launch/edit_jump.h"
#include "core/launch/process_service.h"
#include "core/launch/vb_commands.h"
#include "core/platform/failure.h"
#include "core/platform/win_path.h"
#include "core/state/columns.h"
#include "core/state/grid.h"
#include "core/state/main_state.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace mokuji;
using mokuji::test::view_of;

namespace {

#ifdef Q_OS_WIN
// A file part as Windows is handed it: "\" and, with a blank, in double quotes.
QString windows_file(const QString &path)
{
    // The separators are changed first, and the quotes then enclose the finished path: C:/a
    // b/x.frm becomes "C:\a b\x.frm", while a path without a blank stays bare.
    const QString native = QDir::toNativeSeparators(path);
    return native.contains(QLatin1Char(' ')) ? QLatin1Char('"') + native + QLatin1Char('"')
                                             : native;
}
#endif

// Windows removes no folder that is current: the folder current before is
// made current again before the temporary folder goes.
struct Back_To_Current_Folder {
    // The folder is noted when the object is made, so it must be declared before the test changes
    // folders. It must also come after the QTemporaryDir: locals are destroyed in reverse order,
    // and the folder has to be left before it is removed.
    const QString folder = QDir::currentPath();
    ~Back_To_Current_Folder() { QDir::setCurrent(folder); }
};

} // namespace

// Most steps go through a real window: a project is written to a temporary folder, settings are
// passed as "name=value", and keys or menu actions start a program. A recording service keeps each
// start in three forms: text is the line as the program builds it, target the program with its
// split arguments, and command what windows_command_line turns into one line. Two tests use
// Detached_Process_Service instead and read back what a started program received.
class tst_launch_paths : public QObject {
    Q_OBJECT
private slots:
    void init() { start_folder_ = QDir::currentPath(); }
    // Qt Test calls this even when a failed check has returned early from the test, so a test that
    // changed the folder cannot affect the next one.
    void cleanup() { QDir::setCurrent(start_folder_); }
    void editor_gets_the_form_file_as_an_absolute_path_data();
    void editor_gets_the_form_file_as_an_absolute_path();
    void vb_gets_the_project_as_an_absolute_path();
    void names_that_differ_only_in_case_data();
    void names_that_differ_only_in_case();
    void command_lines_written_as_on_windows_data();
    void command_lines_written_as_on_windows();
    void windows_command_lines_data();
    void windows_command_lines();
    void started_program_gets_the_command_line();
    void editor_templates_data();
    void editor_templates();
    void started_editor_gets_the_template();

private:
    // Noted afresh before each row. Two tests also return to it halfway, before their checks.
    QString start_folder_;
};

// Handed over bare, these names would look like options. The first also has a blank in it and must
// still arrive as a single argument.
void tst_launch_paths::editor_gets_the_form_file_as_an_absolute_path_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("plus and shell text") << QStringLiteral("+!touch x.frm");
    QTest::newRow("one dash") << QStringLiteral("-x.frm");
    QTest::newRow("two dashes") << QStringLiteral("--help.frm");
}

void tst_launch_paths::editor_gets_the_form_file_as_an_absolute_path()
{
    QFETCH(QString, form);
    QTemporaryDir dir;
    const Back_To_Current_Folder back;
    const QString editor = test::make_executable(dir.filePath(QStringLiteral("bin/ed")));
    const QString folder = dir.filePath(QStringLiteral("proj"));
    test::write_project(folder, QStringLiteral("Project.vbp"), {QStringLiteral("Form=") + form},
                        {{form, {QStringLiteral("Option Explicit"), QStringLiteral("Dim a")}}});
    // Opened by its bare name from its own folder; the state as it was when
    // such a name stayed relative: File_path empty, the folder current.
    QDir::setCurrent(folder);
    // A bare project name is looked up in the current folder, so the folder is changed before the
    // fixture is made.
    test::Window_Fixture f(QStringLiteral("Project.vbp"),
                           QStringList{QStringLiteral("editor=") + editor});
#ifdef Q_OS_WIN
    // Windows finds the program itself; nothing here reads executable bits.
    f.processes.resolve = false;
#endif
    f.start();
    // Cleared after start(), so that the window's own start-up cannot fill it again. The absolute
    // path then has to be worked out without File_path.
    f.st().File_path.clear();

    // Return opens the form and lists its entries, with the cursor in the header column. Left
    // moves to the line number column, where Return starts the editor instead of showing the code.
    QTest::keyClick(view_of(f.window().Grid_frm), Qt::Key_Return);
    QTest::keyClick(view_of(f.window().Grid1), Qt::Key_Left);
    QTest::keyClick(view_of(f.window().Grid1), Qt::Key_Return);

    QVERIFY(f.messages.entries.isEmpty());
    QCOMPARE(f.processes.entries.size(), 1);
    // The size is checked first because first() on an empty list is not allowed.
    const auto &started = f.processes.entries.first();
    // The command line as the program builds it stays as it was.
    QCOMPARE(started.text, editor + QLatin1Char(' ') + form.toUpper() + QStringLiteral("  1"));
#ifdef Q_OS_WIN
    // The name as the project writes it.
    QCOMPARE(windows_command_line(started.command),
             editor + QLatin1Char(' ') + windows_file(folder + QLatin1Char('/') + form)
                 + QStringLiteral("  1"));
#else
    QCOMPARE(started.target.program, editor);
    // Differs from the text in three ways: the path is absolute, the name has the case used on
    // disk, and the empty option gives no argument of its own.
    QCOMPARE(started.target.arguments,
             (QStringList{folder + QLatin1Char('/') + form, QStringLiteral("1")}));
#endif
}

void tst_launch_paths::vb_gets_the_project_as_an_absolute_path()
{
    QTemporaryDir dir;
    const Back_To_Current_Folder back;
    const QString vb = test::make_executable(dir.filePath(QStringLiteral("vb/VB5.EXE")));
    const QString folder = dir.filePath(QStringLiteral("proj"));
    test::write_project(folder, QStringLiteral("-Project.vbp"), {QStringLiteral("Type=Exe")}, {});
    QDir::setCurrent(folder);
    test::Window_Fixture f(QStringLiteral("-Project.vbp"),
                           QStringList{QStringLiteral("vb_path=") + vb});
#ifdef Q_OS_WIN
    f.processes.resolve = false;
#endif
    f.start();
    // As it was when a bare name on the command line stayed relative.
    f.st().vbp_file = QStringLiteral("-Project.vbp");

    f.window().menu_vb_go->trigger();

    QCOMPARE(f.processes.entries.size(), 1);
    // The text keeps the bare name beginning with a dash; the argument checked below is the
    // absolute path, which begins with the folder.
    QCOMPARE(f.processes.entries.first().text, vb + QStringLiteral(" -Project.vbp"));
#ifdef Q_OS_WIN
    QCOMPARE(windows_command_line(f.processes.entries.first().command),
             vb + QLatin1Char(' ') + windows_file(folder + QStringLiteral("/-Project.vbp")));
#else
    QCOMPARE(f.processes.entries.first().target.arguments,
             QStringList{folder + QStringLiteral("/-Project.vbp")});
#endif
}

void tst_launch_paths::names_that_differ_only_in_case_data()
{
    // The folder holds Main.frm, main.frm, Forms/Main.frm and forms/Main.frm.
    QTest::addColumn<QStringList>("forms");  // the project's Form= names
    QTest::addColumn<QStringList>("opened"); // the file each row opens
    QTest::newRow("lower case named") << QStringList{"main.frm"} << QStringList{"main.frm"};
    QTest::newRow("mixed case named") << QStringList{"Main.frm"} << QStringList{"Main.frm"};
    QTest::newRow("both named") << QStringList{"main.frm", "Main.frm"}
                                << QStringList{"main.frm", "Main.frm"};
    // The project separates folders with a backslash, the files on disk with "/". Case has to be
    // matched in the folder part as well as in the file name.
    QTest::newRow("folders differing in case") << QStringList{"forms\\Main.frm", "Forms\\Main.frm"}
                                               << QStringList{"forms/Main.frm", "Forms/Main.frm"};
    // No file is spelled "MAIN.frm", so case is ignored and the first match is taken: "Main.frm"
    // comes before "main.frm", as capitals sort first.
    QTest::newRow("none as written: the first in name order")
        << QStringList{"MAIN.frm"} << QStringList{"Main.frm"};
}

void tst_launch_paths::names_that_differ_only_in_case()
{
    QFETCH(QStringList, forms);
    QFETCH(QStringList, opened);
#ifdef Q_OS_WIN
    // The four files are written side by side, and here the second of each pair would overwrite
    // the first.
    QSKIP("Main.frm and main.frm cannot be two files in one folder: Windows ignores case in names");
#endif
    QTemporaryDir dir;
    const Back_To_Current_Folder back;
    const QString editor = test::make_executable(dir.filePath(QStringLiteral("bin/ed")));
    const QString folder = dir.filePath(QStringLiteral("proj"));
    // Each file has one procedure named after its path.
    const auto procedure = [](QString path) {
        return QStringLiteral("Private Sub ")
               + path.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('.'), '_')
               + QStringLiteral("()");
    };
    QList<QPair<QString, QStringList>> files;
    for (const char *name : {"Main.frm", "main.frm", "Forms/Main.frm", "forms/Main.frm"})
        files.append({QLatin1String(name), {procedure(QLatin1String(name)), "End Sub"}});
    QStringList project;
    for (const QString &form : forms)
        project << QStringLiteral("Form=") + form;
    const QString vbp = test::write_project(folder, QStringLiteral("App.vbp"), project, files);
    test::Window_Fixture f(vbp, QStringList{QStringLiteral("editor=") + editor});
    f.start();
    test::Window_Under_Test &w = f.window();

    // Rows count from 1 under the title row, the lists from 0, hence row - 1 below. The window
    // starts on the first form, so Down is pressed from the second pass on.
    for (int row = 1; row <= int(forms.size()); ++row) {
        if (row > 1)
            QTest::keyClick(view_of(w.Grid_frm), Qt::Key_Down);
        QTest::keyClick(view_of(w.Grid_frm), Qt::Key_Return);
        QVERIFY(f.messages.entries.isEmpty());
        QCOMPARE(w.Grid1->TextMatrix(1, Procedure_Column::Header), procedure(opened[row - 1]));
        // The editor gets the same file, under the name as it is shown.
        QTest::keyClick(view_of(w.Grid1), Qt::Key_Left);
        QTest::keyClick(view_of(w.Grid1), Qt::Key_Return);
        // One start per pass: the size equals the row number when opening the form started nothing
        // by itself.
        QCOMPARE(f.processes.entries.size(), row);
        // The text shows the project's spelling in capitals, backslash included, as in
        // "FORMS\MAIN.FRM". The two forms of the folder case look the same here, so the argument
        // below is what tells them apart.
        QCOMPARE(f.processes.entries.last().text, editor + QLatin1Char(' ') + folder
                                                      + QLatin1Char('/') + forms[row - 1].toUpper()
                                                      + QStringLiteral("  1"));
        QCOMPARE(f.processes.entries.last().target.arguments.first(),
                 folder + QLatin1Char('/') + opened[row - 1]);
        // R in the code view reads the same file again.
        QTest::keyClick(view_of(w.Grid1), Qt::Key_Right);
        QTest::keyClick(view_of(w.Grid1), Qt::Key_Return);
        QTest::keyClick(view_of(w.Grid2), Qt::Key_R);
        QVERIFY(f.messages.entries.isEmpty());
        QCOMPARE(w.Grid1->TextMatrix(1, Procedure_Column::Header), procedure(opened[row - 1]));
        // Goes back from the code to the entries and from there to the forms, so the next pass can
        // press Down in Grid_frm.
        QTest::keyClick(view_of(w.Grid2), Qt::Key_Backspace);
        QTest::keyClick(view_of(w.Grid1), Qt::Key_Backspace);
    }
}

void tst_launch_paths::command_lines_written_as_on_windows_data()
{
    // "@" stands for the folder of the programs, which has a blank.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("vb");
    QTest::addColumn<QStringList>("leading"); // arguments before the file
    QTest::addColumn<QStringList>("options"); // between the file and the line
    // The quotes group words and are not passed on: "set ro" arrives as one argument without them.
    QTest::newRow("quoted paths, quoted option part")
        << "\"@/ed\""
        << "-c \"set ro\""
        << "\"@/VB6.EXE\"" << QStringList{} << QStringList{"-c", "set ro"};
    QTest::newRow("quoted option part")
        << "@/ed"
        << "-c \"set ro\""
        << "@/VB6.EXE" << QStringList{} << QStringList{"-c", "set ro"};
    // Blanks in front are skipped, and what follows the quoted program goes before the file: -R,
    // the form, +, 1.
    QTest::newRow("blanks before quoted paths, leading arguments")
        << "  \"@/ed\" -R"
        << "+"
        << " \"@/VB6.EXE\" /q" << QStringList{"-R"} << QStringList{"+"};
    QTest::newRow("a leading blank, unquoted")
        << " @/ed"
        << "--line"
        << " @/VB6.EXE" << QStringList{} << QStringList{"--line"};
    // The program's folder has a blank and no quotes around it, so cutting at the first blank
    // would leave a path ending in "my". The whole path must be found, with --wait and -x as its
    // arguments.
    QTest::newRow("unquoted with blanks, as before")
        << "@/ed --wait -x"
        << "-l"
        << "@/VB6.EXE" << QStringList{"--wait", "-x"} << QStringList{"-l"};
    // An empty option must not become an empty argument between the file and the line.
    QTest::newRow("empty option, as before") << "@/ed"
                                             << ""
                                             << "@/VB6.EXE" << QStringList{} << QStringList{};
}

void tst_launch_paths::command_lines_written_as_on_windows()
{
    QFETCH(QString, editor);
    QFETCH(QString, option);
    QFETCH(QString, vb);
    QFETCH(QStringList, leading);
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    const Back_To_Current_Folder back;
    // The blank in this name is what makes the quoted and unquoted rows differ. Both programs are
    // created because the expected targets are real files in this folder.
    const QString programs = dir.filePath(QStringLiteral("my programs"));
    test::make_executable(programs + QStringLiteral("/ed"));
    test::make_executable(programs + QStringLiteral("/VB6.EXE"));
    editor.replace(QLatin1Char('@'), programs);
    vb.replace(QLatin1Char('@'), programs);
    const QString folder = dir.filePath(QStringLiteral("proj"));
    const QString vbp =
        test::write_project(folder, QStringLiteral("App.vbp"), {QStringLiteral("Form=Main.frm")},
                            {{QStringLiteral("Main.frm"), {QStringLiteral("Option Explicit")}}});
    test::Window_Fixture f(vbp, QStringList{QStringLiteral("editor=") + editor,
                                            QStringLiteral("option=") + option,
                                            QStringLiteral("vb_path=") + vb});
#ifdef Q_OS_WIN
    f.processes.resolve = false;
#endif
    f.start();

    // The editor from the line number of the declarations.
    QTest::keyClick(view_of(f.window().Grid_frm), Qt::Key_Return);
    QTest::keyClick(view_of(f.window().Grid1), Qt::Key_Left);
    QTest::keyClick(view_of(f.window().Grid1), Qt::Key_Return);
    // Visual Basic on the project.
    test::trigger(f.window(), "menu_vb_go");

    QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('\n'))));
    QCOMPARE(f.processes.entries.size(), 2);
    const auto &edit = f.processes.entries[0];
    // The command line as the program builds it stays as it was.
    QCOMPARE(edit.text, editor + QStringLiteral(" ") + folder + QStringLiteral("/MAIN.FRM ")
                            + option + QStringLiteral(" 1"));
    const auto &open = f.processes.entries[1];
    QCOMPARE(open.text, vb + QLatin1Char(' ') + vbp);
#ifdef Q_OS_WIN
    // Handed over as written: Windows splits it, not this program.
    QCOMPARE(windows_command_line(edit.command),
             editor + QLatin1Char(' ') + windows_file(folder + QStringLiteral("/Main.frm")) + ' '
                 + option + QStringLiteral(" 1"));
    QCOMPARE(windows_command_line(open.command), vb + QLatin1Char(' ') + windows_file(vbp));
#else
    QCOMPARE(edit.target.program, programs + QStringLiteral("/ed"));
    // The order is fixed: arguments written with the program, the file, the option's parts, the
    // line.
    QCOMPARE(edit.target.arguments, leading + QStringList{folder + QStringLiteral("/Main.frm")}
                                        + options + QStringList{QStringLiteral("1")});
    QCOMPARE(open.target.program, programs + QStringLiteral("/VB6.EXE"));
    QCOMPARE(open.target.arguments.last(), vbp);
    // The row with "/q" hands over that argument and the project, the others the project alone.
    QCOMPARE(open.target.arguments.size(), vb.contains(QLatin1String("/q")) ? 2 : 1);
#endif
}

void tst_launch_paths::windows_command_lines_data()
{
    // "@" stands for the folder of the programs, which has a blank, "#" for
    // the project's folder; an empty line is a Failure. The lines are the
    // same on Linux but for the file part's separator.
    QTest::addColumn<QString>("command"); // edit, run, make or open
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("vb");
    QTest::addColumn<QString>("project"); // the project's folder
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("line");
    // The program part keeps the quotes it has in the settings and gets no second pair. The form's
    // path has no blank here, so it stays bare.
    QTest::newRow("editor path with blanks, in double quotes")
        << "edit"
        << "\"@\\ed.exe\""
        << "-c \"set ro\""
        << ""
        << "proj"
        << "MAIN.FRM"
        << "\"@\\ed.exe\" #\\MAIN.FRM -c \"set ro\" 1";
    // The blank is in the file's name, so quotes are added around the whole path, not around the
    // name.
    QTest::newRow("form file path with a blank, quoted") << "edit"
                                                         << "\"@\\ed.exe\""
                                                         << "-l"
                                                         << ""
                                                         << "proj"
                                                         << "MY FORM.FRM"
                                                         << "\"@\\ed.exe\" \"#\\MY FORM.FRM\" -l 1";
    QTest::newRow("empty option: two blanks") << "edit"
                                              << "\"@\\ed.exe\""
                                              << ""
                                              << ""
                                              << "proj"
                                              << "MAIN.FRM"
                                              << "\"@\\ed.exe\" #\\MAIN.FRM  1";
    // Here the blank is in the project's folder. The switch goes between the program and the
    // project, as it does for /make.
    QTest::newRow("/runexit, project path with a blank")
        << "run"
        << ""
        << ""
        << "\"@\\VB6.EXE\""
        << "my proj"
        << "MAIN.FRM"
        << "\"@\\VB6.EXE\" /runexit \"#\\App.vbp\"";
    QTest::newRow("/make") << "make"
                           << ""
                           << ""
                           << "\"@\\VB6.EXE\""
                           << "proj"
                           << "MAIN.FRM"
                           << "\"@\\VB6.EXE\" /make #\\App.vbp";
    // The start is still requested and recorded; it is turning it into a Windows line that fails,
    // as there is no program to name.
    QTest::newRow("empty Vb_path: no program") << "open"
                                               << ""
                                               << ""
                                               << ""
                                               << "proj"
                                               << "MAIN.FRM"
                                               << "";
}

void tst_launch_paths::windows_command_lines()
{
    QFETCH(QString, command);
    QFETCH(QString, editor);
    QFETCH(QString, option);
    QFETCH(QString, vb);
    QFETCH(QString, project);
    QFETCH(QString, form);
    QFETCH(QString, line);
    QTemporaryDir dir;
    const QString programs = QDir::toNativeSeparators(dir.filePath(QStringLiteral("my programs")));
    const QString folder = dir.filePath(project);
    editor.replace(QLatin1Char('@'), programs);
    vb.replace(QLatin1Char('@'), programs);
    // The "\" after "#" is the platform's separator; the program part stays
    // as written.
    line.replace(QLatin1Char('@'), programs)
        .replace(QStringLiteral("#\\"), QDir::toNativeSeparators(folder) + path_separator());
    const QString vbp =
        test::write_project(folder, QStringLiteral("App.vbp"), {QStringLiteral("Form=") + form},
                            {{form, {QStringLiteral("Option Explicit")}}});
    test::Window_Fixture f(vbp, QStringList{QStringLiteral("editor=") + editor,
                                            QStringLiteral("option=") + option,
                                            QStringLiteral("vb_path=") + vb});
    // Only the line Windows would be handed is looked at; the programs need
    // not be there.
    f.processes.resolve = false;
    // The yes that /make waits for; it has to be there before the action asks.
    f.messages.answers = {true};
    f.start();

    if (command == QLatin1String("edit")) {
        QTest::keyClick(view_of(f.window().Grid_frm), Qt::Key_Return);
        QTest::keyClick(view_of(f.window().Grid1), Qt::Key_Left);
        QTest::keyClick(view_of(f.window().Grid1), Qt::Key_Return);
    } else if (command == QLatin1String("run")) {
        test::trigger(f.window(), "menu_compile");
    } else if (command == QLatin1String("make")) {
        test::trigger(f.window(), "Menu_make");
    } else {
        test::trigger(f.window(), "menu_vb_go");
    }
    // The command may have moved to the project's folder. Going back comes before the first check,
    // because a failed check returns at once and the temporary folder is then removed.
    QDir::setCurrent(start_folder_);

    // Make asks first; nothing else shows a box.
    for (const auto &entry : f.messages.entries)
        QVERIFY2(entry.yes_no && command == QLatin1String("make"), qPrintable(entry.text));
    QCOMPARE(f.processes.entries.size(), 1);
    const Command_Line &started = f.processes.entries.first().command;
    if (line.isEmpty()) {
        // The conversion throws, not the menu action, so the failure is expected here and not
        // around the trigger.
        QVERIFY_THROWS_EXCEPTION(Failure, windows_command_line(started));
    } else {
        QCOMPARE(windows_command_line(started), line);
        // Opening the project asks for show state 1; editing, running and making ask for 2.
        QCOMPARE(started.show_state, command == QLatin1String("open") ? 1 : 2);
    }
}

// A program in `folder` (a blank and Japanese in its name, made here) that
// keeps what it was handed beside itself, as "<program>.txt": on Windows its
// command line, elsewhere its arguments, one a line. Empty when it cannot be
// made.
QString echo_program(const QString &folder)
{
    // The empty result lets the caller stop with a clear failure instead of waiting for a file
    // that cannot appear.
    if (!QDir().mkpath(folder))
        return {};
#ifdef Q_OS_WIN
    const QString program = folder + QStringLiteral("/echo line.exe");
    // The helper is expected beside the test program. It is copied so that its own path has the
    // blank and the Japanese name under test.
    return QFile::copy(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/command_line_echo.exe"),
                       program)
               ? program
               : QString();
#else
    const QString program = test::make_executable(folder + QStringLiteral("/echo line"));
    // The arguments go to a ".part" file first, which is renamed when complete. A test waiting for
    // the ".txt" file therefore cannot find it half written. One argument per line shows where the
    // arguments were split.
    test::write_bytes(
        program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.txt\"\n");
    return program;
#endif
}

void tst_launch_paths::started_program_gets_the_command_line()
{
    // A program whose path and project have blanks and Japanese names, run
    // by the Run command through the service that really starts programs.
    QTemporaryDir dir;
    const QString program = echo_program(dir.filePath(QStringLiteral("my programs 日本語")));
    QVERIFY(!program.isEmpty());
    const QString folder = dir.filePath(QStringLiteral("プロジェクト 1"));
    const QString vbp =
        test::write_project(folder, QStringLiteral("App.vbp"), {QStringLiteral("Type=Exe")}, {});
    // No window is used: vb_start gets a state filled by hand with the three fields this command
    // needs.
    Main_State st;
    // The path has a blank, so it is put in double quotes as a user would write it in the
    // settings.
    st.Vb_path = QLatin1Char('"') + QDir::toNativeSeparators(program) + QLatin1Char('"');
    st.vbp_file = QDir::toNativeSeparators(vbp);
    st.File_path = QDir::toNativeSeparators(folder);
    Recording_Message_Service messages;
    Detached_Process_Service processes;

    vb_start(Vb_Command::Run, st, processes, messages, nullptr);
    // Leaves the project's folder, in case vb_start made it current, before a check can return and
    // the temporary folder is removed.
    QDir::setCurrent(start_folder_);

    QVERIFY(messages.entries.isEmpty());
    QFile kept(program + QStringLiteral(".txt"));
    // The program runs on its own and nothing reports its end, so its output file is polled for up
    // to 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(kept.exists(), 30000);
    QVERIFY(kept.open(QIODevice::ReadOnly));
#ifdef Q_OS_WIN
    QCOMPARE(QString::fromUtf8(kept.readAll()),
             st.Vb_path + QStringLiteral(" /runexit \"") + st.vbp_file + QLatin1Char('"'));
#else
    // Two lines mean two arguments: the blank in the project's path did not split it, and no
    // quotes reached the program.
    QCOMPARE(QString::fromUtf8(kept.readAll()),
             QStringLiteral("/runexit\n") + vbp + QLatin1Char('\n'));
#endif
}

void tst_launch_paths::editor_templates_data()
{
    // "@" stands for the form file as it is on disk, "#" for it as the
    // window shows it, upper-cased; the procedure is on line 12.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("text");          // the command line as the program builds it
    QTest::addColumn<QStringList>("arguments"); // after the program
    QTest::addColumn<QString>("windows");       // after the program, as Windows gets it
    // %l becomes the line and %f the file, wherever they stand. Once one of them is used, the
    // template decides the order and nothing is added after it.
    QTest::newRow("line before the file") << "+%l %f"
                                          << "Main.frm"
                                          << "+12 #" << QStringList{"+12", "@"} << "+12 @";
    QTest::newRow("file and line in one argument")
        << "-g %f:%l"
        << "Main.frm"
        << "-g #:12" << QStringList{"-g", "@:12"} << "-g @:12";
    // On Windows the quotes go around the file part alone, giving "@":12. That still reads as one
    // argument there, as it does in the split list.
    QTest::newRow("file with a blank, in one argument")
        << "-g %f:%l"
        << "My Form.frm"
        << "-g #:12" << QStringList{"-g", "@:12"} << "-g \"@\":12";
    // The template already has quotes around %f, so no second pair is added.
    QTest::newRow("file with a blank, quoted by the template")
        << "\"%f\" -l %l"
        << "My Form.frm"
        << "\"#\" -l 12" << QStringList{"@", "-l", "12"} << "\"@\" -l 12";
    // The quotes enclose more than the file here: its blank and those around "at" stay inside a
    // single argument.
    QTest::newRow("a quoted argument with the file and blanks")
        << "--goto \"%f at %l\""
        << "My Form.frm"
        << "--goto \"# at 12\"" << QStringList{"--goto", "@ at 12"} << "--goto \"@ at 12\"";
    // %% gives one percent sign, while %x and a percent sign at the end stay as they are.
    QTest::newRow("percent signs")
        << "--title=100%% %f %x %"
        << "Main.frm"
        << "--title=100% # %x %" << QStringList{"--title=100%", "@", "%x", "%"}
        << "--title=100% @ %x %";
    // %% is taken as a pair before the letter is looked at, so %%f gives the text "%f". The %l at
    // the end is still replaced.
    QTest::newRow("%% before f and l is text") << "%%f%%l=%l"
                                               << "Main.frm"
                                               << "%f%l=12" << QStringList{"%f%l=12"} << "%f%l=12";
    QTest::newRow("the line alone: no file added")
        << "--line=%l"
        << "Main.frm"
        << "--line=12" << QStringList{"--line=12"} << "--line=12";
    // Without %f or %l: the file, the option, the line, as always.
    QTest::newRow("plain option") << "-l"
                                  << "Main.frm"
                                  << "# -l 12" << QStringList{"@", "-l", "12"} << "@ -l 12";
    // In "%%l" the pair leaves a plain l, so this is no template. The option is then passed on
    // untouched, with both percent signs, between the file and the line.
    QTest::newRow("plain option with %% only")
        << "-p %%l"
        << "My Form.frm"
        << "# -p %%l 12" << QStringList{"@", "-p", "%%l", "12"} << "\"@\" -p %%l 12";
    QTest::newRow("capital F and L are text")
        << "%F %L"
        << "Main.frm"
        << "# %F %L 12" << QStringList{"@", "%F", "%L", "12"} << "@ %F %L 12";
}

void tst_launch_paths::editor_templates()
{
    QFETCH(QString, option);
    QFETCH(QString, form);
    QFETCH(QString, text);
    QFETCH(QStringList, arguments);
    QFETCH(QString, windows);
    QTemporaryDir dir;
    const Back_To_Current_Folder back;
    const QString editor = test::make_executable(dir.filePath(QStringLiteral("bin/ed")));
    const QString folder = dir.filePath(QStringLiteral("proj"));
    QStringList lines{QStringLiteral("Option Explicit")};
    for (int i = 2; i < 12; ++i)
        lines << QStringLiteral("Dim a%1").arg(i);
    lines << QStringLiteral("Private Sub Go()") << QStringLiteral("End Sub");
    const QString vbp = test::write_project(folder, QStringLiteral("App.vbp"),
                                            {QStringLiteral("Form=") + form}, {{form, lines}});
    test::Window_Fixture f(
        vbp, QStringList{QStringLiteral("editor=") + editor, QStringLiteral("option=") + option});
#ifdef Q_OS_WIN
    f.processes.resolve = false;
#endif
    f.start();

    // The editor from the procedure's line number.
    QTest::keyClick(view_of(f.window().Grid_frm), Qt::Key_Return);
    // The declarations are in row 1, so Down goes to the procedure in row 2 before Left picks its
    // line number.
    QTest::keyClick(view_of(f.window().Grid1), Qt::Key_Down);
    QTest::keyClick(view_of(f.window().Grid1), Qt::Key_Left);
    QTest::keyClick(view_of(f.window().Grid1), Qt::Key_Return);

    QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('\n'))));
    QCOMPARE(f.processes.entries.size(), 1);
    const auto &started = f.processes.entries.first();
    QCOMPARE(started.show_state, 2);
    const QString on_disk = folder + QLatin1Char('/') + form;
    // "#" becomes the path with the form's name in capitals; the folder keeps its case. The checks
    // below put in the name as it is on disk.
    QCOMPARE(started.text, editor + QLatin1Char(' ')
                               + QString(text).replace(QLatin1Char('#'),
                                                       folder + QLatin1Char('/') + form.toUpper()));
#ifdef Q_OS_WIN
    QCOMPARE(windows_command_line(started.command),
             editor + QLatin1Char(' ')
                 + windows.replace(QLatin1Char('@'), QDir::toNativeSeparators(on_disk)));
#else
    Q_UNUSED(windows);
    QCOMPARE(started.target.program, editor);
    // "@" is replaced inside each argument, since it can be part of one, as in "@:12".
    for (QString &argument : arguments)
        argument.replace(QLatin1Char('@'), on_disk);
    QCOMPARE(started.target.arguments, arguments);
#endif
}

void tst_launch_paths::started_editor_gets_the_template()
{
    // The editor really started on a file whose path has a blank and a
    // Japanese name, through the service that starts programs.
    QTemporaryDir dir;
    const QString program = echo_program(dir.filePath(QStringLiteral("my programs 日本語")));
    QVERIFY(!program.isEmpty());
    const QString folder = dir.filePath(QStringLiteral("フォーム 1"));
    test::write_project(folder, QStringLiteral("App.vbp"), {QStringLiteral("Form=Main Form.frm")},
                        {{QStringLiteral("Main Form.frm"), {QStringLiteral("Option Explicit")}}});
    Main_State st;
    st.Edit_Path = QLatin1Char('"') + QDir::toNativeSeparators(program) + QLatin1Char('"');
    // Tries the line alone, the file and line in one argument, and a doubled percent sign in a
    // single start.
    st.Edit_Op = QStringLiteral("+%l -g %f:%l 100%%");
    // The two names differ in case, and the file exists under the second. The check at the end
    // expects the second, so the shown name must not be what the editor gets.
    st.Open_File = folder + QStringLiteral("/MAIN FORM.FRM");
    st.Open_File_Written = folder + QStringLiteral("/Main Form.frm");
    Detached_Process_Service processes;

    // The line is handed over as text, here without a grid to take it from.
    Edit_Jump(st, processes, QStringLiteral("12"));

    QFile kept(program + QStringLiteral(".txt"));
    QTRY_VERIFY_WITH_TIMEOUT(kept.exists(), 30000);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const QString file = QDir::toNativeSeparators(folder + QStringLiteral("/Main Form.frm"));
#ifdef Q_OS_WIN
    QCOMPARE(QString::fromUtf8(kept.readAll()),
             st.Edit_Path + QStringLiteral(" +12 -g \"") + file + QStringLiteral("\":12 100%"));
#else
    // Four lines mean four arguments. The file and ":12" share one although the path has blanks,
    // and "100%%" arrived with one percent sign.
    QCOMPARE(QString::fromUtf8(kept.readAll()),
             QStringLiteral("+12\n-g\n") + file + QStringLiteral(":12\n100%\n"));
#endif
}

QTEST_MAIN(tst_launch_paths)
#include "tst_launch_paths.moc"
