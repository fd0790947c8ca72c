// Shared helpers of every test: files written in CP932, the sample project
// and small projects made in a folder.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace mokuji::test {

// The folder of the bundled sample project.
QString sample_folder();

// Writes text lines in CP932, each followed by `line_end`.
void write_cp932(const QString &path, const QStringList &lines,
                 const QByteArray &line_end = "\r\n");
void write_bytes(const QString &path, const QByteArray &bytes);
QByteArray read_bytes(const QString &path);

// Makes a program file that can be started: a script that exits at once.
QString make_executable(const QString &path);

// A small project in `folder`: a .vbp with the given Form= lines and the
// form files given as name -> lines.
QString write_project(const QString &folder, const QString &vbp_name,
                      const QStringList &project_lines,
                      const QList<QPair<QString, QStringList>> &forms);

} // namespace mokuji::test
