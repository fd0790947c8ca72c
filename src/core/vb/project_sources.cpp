#include "core/vb/project_sources.h"

#include "core/text/code_page.h"
#include "core/platform/failure.h"
#include "core/text/line_decoder.h"
#include "core/text/text_file.h"
#include "core/platform/win_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace

QStringList project_source_names(const QStringList &project_lines)
{
    QStringList names;
    for (const QString &line : project_lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || !is_source_key(QStringView(line).first(eq).trimmed()))
            continue;
        QStringView value = QStringView(line).sliced(eq + 1);
        const qsizetype semi = value.indexOf(QLatin1Char(';'));
        if (semi >= 0)
            value = value.sliced(semi + 1);
        value = value.trimmed();
        if (!value.isEmpty())
            names.append(value.toString());
    }
    return names;
}

QByteArray read_source_bytes(const QString &path)
{
    const QFileInfo info(resolve_path(path));
    if (info.exists() && info.isFile() && info.size() > max_input_bytes)
        throw Failure(QCoreApplication::translate("mokuji", "%1 は 64 MiB を超えるので読みません。").arg(path));
    if (!info.exists())
        throw Failure(QCoreApplication::translate("mokuji", "%1 が見つかりません。").arg(path));
    return read_file_bytes(path);
}

QList<Definition> definitions_of_bytes(QByteArray bytes, Ansi_Decoder &decoder,
                                       QString *module)
{
    const QString text = decoder.decode(bytes);
    bytes = QByteArray();
    const QList<QStringView> lines = split_text_lines(text);
    QList<Definition> found = find_definitions(lines);
    if (module)
        *module = found.isEmpty() ? mokuji::module_name(lines) : found.first().scope;
    return found;
}

QList<Definition> definitions_of_bytes(QByteArray bytes, int code_page, QString *module)
{
    Ansi_Decoder decoder(code_page);
    return definitions_of_bytes(std::move(bytes), decoder, module);
}

Source_File read_source_file(const QString &named, const QString &written, int code_page,
                             bool keep_lines)
{
    Source_File file;
    file.written = written;
    file.path = absolute_clean(resolve_path(named));
    QStringList lines = decode_lines(read_source_bytes(file.path), code_page);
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
    Ansi_Decoder decoder(code_page);
    out.project = absolute_clean(resolve_path(vbp_path));
    QStringList names;
    try {
        names = project_source_names(decode_lines(read_source_bytes(vbp_path), code_page));
    } catch (const Failure &f) {
        out.failures.append({vbp_path, f.text()});
        return out;
    }
    const QString folder = QFileInfo(out.project).absolutePath();
    for (const QString &name : names) {
        // Written as on Windows; an absolute Windows path (C:\...) is left
        // to fail as missing.
        const QString named = folder + QLatin1Char('/') + name;
        try {
            if (keep_lines) {
                out.files.append(read_source_file(named, name, code_page, true));
                continue;
            }
            Source_File file;
            file.written = name;
            file.path = absolute_clean(resolve_path(named));
            file.definitions = definitions_of_bytes(read_source_bytes(file.path), decoder,
                                                    &file.module);
            out.files.append(std::move(file));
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
