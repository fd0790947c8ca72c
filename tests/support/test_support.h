// Shared helpers for the tests: a main window wired to recording services in
// a temporary configuration folder, and files written in CP932.
#pragma once

#include "platform/color_picker_service.h"
#include "platform/help_service.h"
#include "platform/message_service.h"
#include "platform/process_service.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

namespace mokuji::test {

// The folder of the bundled sample project.
QString sample_folder();

// Writes text lines in CP932, each followed by `line_end`.
void write_cp932(const QString &path, const QStringList &lines,
                 const QByteArray &line_end = "\r\n");
void write_bytes(const QString &path, const QByteArray &bytes);
QByteArray read_bytes(const QString &path);

// Every grid row as cells joined by TABs, rows joined by "\n".
QString dump(const Grid *grid);

// A main window with recording services. XDG_CONFIG_HOME points into a
// temporary folder for its whole life.
class Window_Fixture {
public:
    // `settings_lines`: when given, the settings file written before start-up
    // (CP932, CR LF); otherwise the start is a first start.
    explicit Window_Fixture(const QString &command_text = QString(),
                            const std::optional<QStringList> &settings_lines = QStringList());
    ~Window_Fixture();

    // Runs Form_Load, shows the window and waits until it is exposed and active.
    void start();

    main &window() { return *window_; }
    Main_State &st() { return window_->state(); }
    QString config_folder() const;
    QString ini_path() const;
    QString temp_path(const QString &name) const;

    Recording_Message_Service messages;
    Recording_Process_Service processes;
    Recording_Color_Picker_Service colors;
    Recording_Help_Service help;
    int end_program_calls = 0;

private:
    QTemporaryDir dir_;
    QByteArray old_config_;
    std::unique_ptr<main> window_;
};

// Makes a program file that can be started: a script that exits at once.
QString make_executable(const QString &path);

// A small project in `folder`: a .vbp with the given Form= lines and the
// form files given as name -> lines.
QString write_project(const QString &folder, const QString &vbp_name,
                      const QStringList &project_lines,
                      const QList<QPair<QString, QStringList>> &forms);

// Drives the dialog that the next modal command opens; a dialog the steps
// leave open is cancelled so that the command returns.
template <class Dialog>
void on_dialog(std::function<void(Dialog &)> steps)
{
    QTimer::singleShot(0, [steps] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("no open dialog");
            return;
        }
        steps(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace mokuji::test
