#include "support/test_support.h"

#include "platform/code_page.h"
#include "platform/fonts.h"
#include "ui/grid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace mokuji::test {

QString sample_folder()
{
    return QStringLiteral(MOKUJI_SOURCE_DIR "/examples/sample");
}

void write_bytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray read_bytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void write_cp932(const QString &path, const QStringList &lines, const QByteArray &line_end)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encode_ansi(line, 932) + line_end;
    write_bytes(path, bytes);
}

QString dump(const Grid *grid)
{
    return grid->dump();
}

Window_Fixture::Window_Fixture(const QString &command_text,
                               const std::optional<QStringList> &settings_lines)
{
    install_font_substitutions();
    old_config_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    if (settings_lines && !settings_lines->isEmpty())
        write_cp932(ini_path(), *settings_lines);
    Services services{&messages, &processes, &colors, &help, [this] { ++end_program_calls; }};
    window_ = std::make_unique<main>(services, command_text);
}

Window_Fixture::~Window_Fixture()
{
    window_.reset();
    if (old_config_.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", old_config_);
}

void Window_Fixture::start()
{
    window_->Form_Load();
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get()))
        qWarning("window not exposed");
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_.get()))
        qWarning("window not active");
}

QString Window_Fixture::config_folder() const
{
    return dir_.filePath(QStringLiteral("config/mokuji"));
}

QString Window_Fixture::ini_path() const
{
    return config_folder() + QStringLiteral("/mokuji.ini");
}

QString Window_Fixture::temp_path(const QString &name) const
{
    return dir_.filePath(name);
}

QString make_executable(const QString &path)
{
    write_bytes(path, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                    | QFile::ExeOther);
    return path;
}

QString write_project(const QString &folder, const QString &vbp_name,
                      const QStringList &project_lines,
                      const QList<QPair<QString, QStringList>> &forms)
{
    QDir().mkpath(folder);
    const QString vbp = folder + QLatin1Char('/') + vbp_name;
    write_cp932(vbp, project_lines);
    for (const auto &form : forms)
        write_cp932(folder + QLatin1Char('/') + form.first, form.second);
    return vbp;
}

} // namespace mokuji::test
