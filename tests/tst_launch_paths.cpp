// The file handed to a started program is always an absolute path, so a
// name beginning with "-" or "+" never reaches it as an option.
#include "support/test_support.h"

#include "core/state/grid.h"

#include <QAction>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace mokuji;
using mokuji::test::view_of;

class tst_launch_paths : public QObject {
    Q_OBJECT
private slots:
    void init() { start_folder_ = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(start_folder_); }
    void editor_gets_the_form_file_as_an_absolute_path_data();
    void editor_gets_the_form_file_as_an_absolute_path();
    void vb_gets_the_project_as_an_absolute_path();

private:
    QString start_folder_;
};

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
    const QString editor = test::make_executable(dir.filePath(QStringLiteral("bin/ed")));
    const QString folder = dir.filePath(QStringLiteral("proj"));
    test::write_project(folder, QStringLiteral("Project.vbp"), {QStringLiteral("Form=") + form},
                        {{form, {QStringLiteral("Option Explicit"), QStringLiteral("Dim a")}}});
    // Opened by its bare name from its own folder; the state as it was when
    // such a name stayed relative: File_path empty, the folder current.
    QDir::setCurrent(folder);
    test::Window_Fixture f(QStringLiteral("Project.vbp"),
                           QStringList{QStringLiteral("editor=") + editor});
    f.start();
    f.st().File_path.clear();

    QTest::keyClick(view_of(f.window().Grid_frm), Qt::Key_Return);
    QTest::keyClick(view_of(f.window().Grid1), Qt::Key_Left);
    QTest::keyClick(view_of(f.window().Grid1), Qt::Key_Return);

    QVERIFY(f.messages.entries.isEmpty());
    QCOMPARE(f.processes.entries.size(), 1);
    const auto &started = f.processes.entries.first();
    // The command line as the program builds it stays as it was.
    QCOMPARE(started.text, editor + QLatin1Char(' ') + form.toUpper() + QStringLiteral("  1"));
    QCOMPARE(started.target.program, editor);
    QCOMPARE(started.target.arguments,
             (QStringList{folder + QLatin1Char('/') + form, QStringLiteral("1")}));
}

void tst_launch_paths::vb_gets_the_project_as_an_absolute_path()
{
    QTemporaryDir dir;
    const QString vb = test::make_executable(dir.filePath(QStringLiteral("vb/VB5.EXE")));
    const QString folder = dir.filePath(QStringLiteral("proj"));
    test::write_project(folder, QStringLiteral("-Project.vbp"), {QStringLiteral("Type=Exe")}, {});
    QDir::setCurrent(folder);
    test::Window_Fixture f(QStringLiteral("-Project.vbp"),
                           QStringList{QStringLiteral("vb_path=") + vb});
    f.start();
    // As it was when a bare name on the command line stayed relative.
    f.st().vbp_file = QStringLiteral("-Project.vbp");

    f.window().menu_vb_go->trigger();

    QCOMPARE(f.processes.entries.size(), 1);
    QCOMPARE(f.processes.entries.first().text, vb + QStringLiteral(" -Project.vbp"));
    QCOMPARE(f.processes.entries.first().target.arguments,
             QStringList{folder + QStringLiteral("/-Project.vbp")});
}

QTEST_MAIN(tst_launch_paths)
#include "tst_launch_paths.moc"
