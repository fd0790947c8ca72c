// Shared by the fuzz targets that read a project from disk: an input made
// into a project file and its sources in a folder of its own, and a plain
// reading of which file a name the project lists reaches.
//
// The input's parts are split at NUL bytes. The first is the project file's
// bytes, each later one (up to eight) a source file: its first line is its
// name, the rest its bytes. Names on disk keep only ASCII letters, digits,
// '_', '-' and '.', with at most one folder ("/" or "\" before it); the
// project file is kept in its folder: ".." becomes "._" in it, so no listed
// name climbs out.
#pragma once

#include "fuzz_support.h"

#include "core/platform/text_case.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <optional>

namespace mokuji::fuzz {

// The name a part's first line gives on disk; `k` names a part without one.
inline QString disk_name(const QByteArray &line, int k)
{
    QString text;
    for (const char c : line) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || c == '.')
            text += QLatin1Char(c);
        else if (c == '/' || c == '\\')
            text += QLatin1Char('/');
    }
    QStringList parts;
    for (QString part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        while (part.contains(QLatin1String("..")))
            part.replace(QLatin1String(".."), QLatin1String("."));
        part.truncate(40);
        // Windows drops a final dot and keeps device names to itself.
        if (part.endsWith(QLatin1Char('.')))
            part += QLatin1Char('_');
        static const QStringList devices = {
            QStringLiteral("CON"),  QStringLiteral("PRN"),  QStringLiteral("AUX"),
            QStringLiteral("NUL"),  QStringLiteral("COM1"), QStringLiteral("COM2"),
            QStringLiteral("COM3"), QStringLiteral("COM4"), QStringLiteral("LPT1"),
            QStringLiteral("LPT2"), QStringLiteral("LPT3")};
        if (devices.contains(part.section(QLatin1Char('.'), 0, 0).toUpper()))
            part.prepend(QLatin1Char('_'));
        if (part != QLatin1String("."))
            parts.append(part);
    }
    while (parts.size() > 2)
        parts.removeFirst();
    if (parts.isEmpty())
        return QStringLiteral("f%1.bas").arg(k);
    return parts.join(QLatin1Char('/'));
}

struct Project_Files {
    QByteArray vbp_bytes; // the project file as written
    QString vbp;          // its path
    QStringList sources;  // the source files made, relative to the folder
};

// Writes the input's project into `folder` (which must exist and be empty).
// A part that cannot be made (a file where its folder would be) is left out.
inline Project_Files write_project(const QString &folder, const QByteArray &input)
{
    Project_Files out;
    const QByteArrayList parts = input.split('\0');
    out.vbp_bytes = parts.value(0);
    out.vbp_bytes.replace("..", "._");
    out.vbp = folder + QStringLiteral("/Project.vbp");
    QFile vbp(out.vbp);
    FUZZ_CHECK(vbp.open(QIODevice::WriteOnly));
    FUZZ_CHECK(vbp.write(out.vbp_bytes) == out.vbp_bytes.size());
    vbp.close();
    for (int k = 1; k < parts.size() && k <= 8; ++k) {
        const QByteArray &part = parts[k];
        const qsizetype end = part.indexOf('\n');
        const QString name = disk_name(part.left(end), k);
        const QString path = folder + QLatin1Char('/') + name;
        if (name.contains(QLatin1Char('/')) && !QDir().mkpath(QFileInfo(path).absolutePath()))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            continue;
        if (end >= 0)
            file.write(part.mid(end + 1));
        out.sources.append(name);
    }
    return out;
}

// The regular file a name listed by a project in `folder` reaches, read
// plainly: "\" and "/" separate names; each name is taken as written where
// it exists, else as the first entry of its folder, in name order, that is
// the same upper-cased by upper_by_char. Windows' own lookup does that there.
inline std::optional<QString> reached_file(const QString &folder, const QString &written)
{
    QString path = written;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#ifdef Q_OS_WIN
    path = folder + QLatin1Char('/') + path;
#else
    QString at = folder;
    for (const QString &part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (!QFileInfo::exists(at + QLatin1Char('/') + part)) {
            const QString wanted = upper_by_char(part);
            QString found;
            for (const QString &e : QDir(at).entryList(QDir::AllEntries | QDir::Hidden
                                                       | QDir::System | QDir::NoDotAndDotDot)) {
                if (upper_by_char(e) == wanted && (found.isEmpty() || e < found))
                    found = e;
            }
            if (found.isEmpty())
                return std::nullopt;
            at += QLatin1Char('/') + found;
        } else {
            at += QLatin1Char('/') + part;
        }
    }
    path = at;
#endif
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

} // namespace mokuji::fuzz
