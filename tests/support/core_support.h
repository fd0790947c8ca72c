// Shared helpers of every test: files written in CP932, the sample project
// and small projects made in a folder.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

namespace mokuji::test {

// Windows starts a file as a program by its ending, not by its mode.
inline QString program_file(const QString &path)
{
#ifdef Q_OS_WIN
    return path + QStringLiteral(".exe");
#else
    return path;
#endif
}

#ifndef Q_OS_WIN
// Lowers the soft file-size limit for its life, as a full disk would stop a
// write; the signal that would end the process is ignored, so the write
// fails with EFBIG instead.
class File_Size_Limit {
public:
    explicit File_Size_Limit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            qFatal("cannot set the file-size limit");
    }
    ~File_Size_Limit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    File_Size_Limit(const File_Size_Limit &) = delete;
    File_Size_Limit &operator=(const File_Size_Limit &) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};
#endif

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
