#include "core/vb/project_sources.h"

#include "core/text/code_page.h"
#include "core/platform/failure.h"
#include "core/vb/project_reader.h"
#include "core/text/text_file.h"
#include "core/platform/win_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

namespace mokuji {

namespace {

const QLatin1String source_keys[] = {
    QLatin1String("Form"),         QLatin1String("Module"),       QLatin1String("Class"),
    QLatin1String("UserControl"),  QLatin1String("PropertyPage"), QLatin1String("UserDocument"),
    QLatin1String("Designer"),
};

bool is_source_key(QStringView key)
{
    for (const QLatin1String k : source_keys) {
        if (key.compare(k, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString absolute_clean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// What a listing of a project's files says of one too large to read.
QString too_large(const QString &path)
{
    return QCoreApplication::translate("mokuji", "%1 は 64 MiB を超えるので読みません。").arg(path);
}

} // namespace

QStringList project_source_names(const QStringList &project_lines)
{
    QStringList names;
    for (const Project_Entry &entry : project_entries(project_lines)) {
        if (!is_source_key(QStringView(entry.key).trimmed()))
            continue;
        QStringView value = entry.value;
        const qsizetype semi = value.indexOf(QLatin1Char(';'));
        if (semi >= 0)
            value = value.sliced(semi + 1);
        value = value.trimmed();
        if (!value.isEmpty())
            names.append(value.toString());
    }
    return names;
}

Source_File read_source_file(const QString &named, const QString &written, int code_page,
                             bool keep_lines)
{
    Source_File file;
    file.written = written;
    file.path = absolute_clean(resolve_path(named));
    file.identity = file_identity(file.path);
    QStringList lines = read_text_lines(file.path, code_page);
    file.definitions = find_definitions(lines);
    file.module = file.definitions.isEmpty() ? mokuji::module_name(lines)
                                             : file.definitions.first().scope;
    if (keep_lines)
        file.lines = std::move(lines);
    return file;
}

Project_Contents read_project_sources(const QString &vbp_path, int code_page, bool keep_lines)
{
    Project_Contents out;
    out.project = absolute_clean(resolve_path(vbp_path));
    QStringList names;
    try {
        names = project_source_names(read_text_lines(vbp_path, code_page));
    } catch (const File_Too_Large &) {
        out.failures.append({vbp_path, too_large(vbp_path)});
        return out;
    } catch (const Failure &f) {
        out.failures.append({vbp_path, f.text()});
        return out;
    }
    const QString folder = QFileInfo(out.project).absolutePath();
    std::set<File_Identity> seen;
    for (const QString &name : names) {
        // Written as on Windows; an absolute Windows path (C:\...) is left
        // to fail as missing.
        const QString named = folder + QLatin1Char('/') + name;
        const std::optional<File_Identity> identity = file_identity(resolve_path(named));
        if (identity && !seen.insert(*identity).second)
            continue;
        try {
            out.files.append(read_source_file(named, name, code_page, keep_lines));
        } catch (const File_Too_Large &) {
            out.failures.append({named, too_large(named)});
        } catch (const Failure &f) {
            out.failures.append({named, f.text()});
        } catch (const std::bad_alloc &) {
            out.failures.append({named, QCoreApplication::translate(
                "mokuji", "%1 を読むメモリが足りません。").arg(named)});
        }
    }
    return out;
}

} // namespace mokuji
