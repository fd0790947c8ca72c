#include "core/vb/project_code_page.h"

#include "core/platform/failure.h"
#include "core/platform/file_identity.h"
#include "core/platform/folder_names.h"
#include "core/platform/win_path.h"
#include "core/text/code_page_path.h"
#include "core/text/text_file.h"
#include "core/vb/project_sources.h"

#include <QDir>

namespace mokuji {

namespace {

// The sources of a large project are not all read twice: their first files
// tell as much.
constexpr qint64 max_bytes_read = 1024 * 1024;

// The file's bytes added to the sample; how many were read (0 when it
// cannot be read).
qint64 sample_file(const QString &path, Code_Page_Sample &sample)
{
    try {
        const QByteArray bytes = read_file_bytes(path);
        sample.add(bytes);
        return bytes.size();
    } catch (const Failure &) {
        return 0;
    }
}

QString folder_of(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

Code_Page_Guess project_code_page(const QString &vbp_path, int locale_code_page)
{
    Folder_Names names;
    const QString project = QDir::cleanPath(absolute_path(resolve_path(vbp_path, names)));
    QByteArray vbp;
    try {
        vbp = read_file_bytes(project);
    } catch (const Failure &) {
        return guess_code_page(Code_Page_Sample(), locale_code_page);
    }
    Code_Page_Sample sample;
    sample.add(vbp);
    // The names it lists are in its own page: Japanese file names in 932.
    const int listing_page = guess_code_page(sample, locale_code_page).code_page;
    const QString folder = folder_of(project);
    qint64 read = vbp.size();
    for (const QString &written : project_source_names(decode_lines(vbp, listing_page))) {
        if (sample.full() || read >= max_bytes_read)
            break;
        QString path = resolve_path(folder + QLatin1Char('/') + written, names);
        if (!file_identity(path)) {
            const QString found = code_page_path(folder, written, listing_page, names);
            if (!found.isEmpty())
                path = found;
        }
        read += sample_file(path, sample);
    }
    return guess_code_page(sample, locale_code_page);
}

Code_Page_Guess file_code_page(const QString &path, int locale_code_page)
{
    Code_Page_Sample sample;
    sample_file(resolve_path(path), sample);
    return guess_code_page(sample, locale_code_page);
}

} // namespace mokuji
