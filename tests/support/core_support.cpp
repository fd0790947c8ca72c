/*
 * Builds test files on disk: text is encoded to CP932 and joined with its line ends in memory,
 * then one byte writer makes the parent folders and writes the file. A failed open or short write
 * ends the process through qFatal, so callers get no error to check.
 */
#include "support/core_support.h"

#include "core/text/code_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    // A file that cannot be opened gives the same empty array as an empty file; a caller cannot
    // tell them apart.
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

QString make_executable(const QString &path)
{
    write_bytes(path, "#!/bin/sh\nexit 0\n");
    // Set after the write because a newly created file has no execute bit; the mode becomes 0755.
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
