// Fuzz target: reading a project and every source file it lists, as
// mokuji-index does. The input's first byte picks the code page, the second
// how it is read; the rest is made into a project on disk (see
// fuzz_project_files.h). Checked:
// - the form names are those of the lines whose first five bytes are
//   "Form=" (one byte each in every code page), decoded from the sixth byte
//   on; shown upper-cased, each keeps its length;
// - every file read is the one its listed name reaches, in any case, and the
//   first listing of that file; every name that reaches one is read once,
//   every other one gives a failure;
// - read piece by piece on one thread, or whole on several, the same files
//   come back with the same definitions, and the lines kept are the file's;
// - the tags lines made on the reading threads, as mokuji-index makes them
//   (once for each file kept), give the same tags file as the files read.
#include "fuzz_project_files.h"
#include "fuzz_support.h"

#include "core/platform/text_case.h"
#include "core/text/code_page.h"
#include "core/text/line_decoder.h"
#include "core/text/text_file.h"
#include "core/vb/project_reader.h"
#include "core/vb/project_sources.h"
#include "core/vb/tags_writer.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <map>
#include <mutex>
#include <set>

using namespace mokuji;

namespace {

void check_form_names(const QByteArray &bytes, int code_page)
{
    const QStringList names = form_names(decode_lines(bytes, code_page));
    QStringList expected;
    for (const QByteArray &line : fuzz::reference_split(bytes)) {
        if (line.startsWith("Form="))
            expected.append(decode_ansi(line.mid(5), code_page));
    }
    FUZZ_CHECK(names == expected);
    for (const QString &name : names)
        FUZZ_CHECK(upper_by_char(name).size() == name.size());
}

bool same_definitions(const QList<Definition> &a, const QList<Definition> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const Definition &x = a[i];
        const Definition &y = b[i];
        if (x.name != y.name || x.kind != y.kind || x.kind_word != y.kind_word || x.line != y.line
            || x.scope != y.scope || x.parent != y.parent || x.access != y.access
            || x.is_static != y.is_static || x.signature != y.signature)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int code_page = fuzz::code_page_from(data[0]);
    const int threads = 1 + (data[1] & 3);
    Tags_Options options;
    options.format = (data[1] & 4) ? Tags_Format::Json : Tags_Format::Ctags;
    options.ansi = (data[1] & 8) != 0;
    options.code_page = code_page;
    const bool upper_vbp = (data[1] & 16) != 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    static QTemporaryDir scratch;
    FUZZ_CHECK(scratch.isValid());
    const QString folder = QDir::cleanPath(scratch.filePath(QStringLiteral("p")));
    QDir(folder).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(folder));
    const fuzz::Project_Files project = fuzz::write_project(folder, input);
    check_form_names(project.vbp_bytes, code_page);

    // The project file named in another case is found all the same.
    const QString vbp = upper_vbp ? folder + QStringLiteral("/PROJECT.VBP") : project.vbp;
    std::mutex hooked_mutex;
    std::map<qsizetype, File_Tags> hooked;
    const Project_Contents streamed =
        read_project_sources(vbp, code_page, false, 1, [&](qsizetype k, Source_File &file) {
            File_Tags tags = file_tags(file, folder, options);
            const std::lock_guard<std::mutex> lock(hooked_mutex);
            hooked[k] = std::move(tags);
        });
    const Project_Contents whole = read_project_sources(vbp, code_page, true, threads);

    // What each listed name reaches, read plainly.
    const QStringList names = project_source_names(decode_lines(project.vbp_bytes, code_page));
    std::vector<qsizetype> expected_files;
    QSet<QString> missing;
    qsizetype missing_listings = 0;
    std::set<File_Identity> seen;
    for (qsizetype k = 0; k < names.size(); ++k) {
        const std::optional<QString> path = fuzz::reached_file(folder, names[k]);
        if (!path) {
            missing.insert(folder + QLatin1Char('/') + names[k]);
            ++missing_listings;
            continue;
        }
        const std::optional<File_Identity> id = file_identity(*path);
        FUZZ_CHECK(id);
        if (seen.insert(*id).second)
            expected_files.push_back(k);
    }

    for (const Project_Contents *contents : {&streamed, &whole}) {
        FUZZ_CHECK(contents->files.size() == qsizetype(expected_files.size()));
        for (qsizetype i = 0; i < contents->files.size(); ++i) {
            const Source_File &file = contents->files[i];
            const qsizetype k = expected_files[size_t(i)];
            FUZZ_CHECK(file.listed == k);
            FUZZ_CHECK(file.written == names[k]);
            FUZZ_CHECK(file.identity
                       && file.identity == file_identity(*fuzz::reached_file(folder, names[k])));
            FUZZ_CHECK(file_identity(file.path) == file.identity);
        }
        FUZZ_CHECK(contents->failures.size() <= missing_listings);
        FUZZ_CHECK(contents->failures.isEmpty() == missing.isEmpty());
        for (const Read_Failure &failure : contents->failures)
            FUZZ_CHECK(missing.contains(failure.path));
    }
    FUZZ_CHECK(streamed.failures.size() == whole.failures.size());
    for (qsizetype i = 0; i < whole.files.size(); ++i) {
        const Source_File &a = streamed.files[i];
        const Source_File &b = whole.files[i];
        FUZZ_CHECK(a.path == b.path);
        FUZZ_CHECK(a.module == b.module);
        FUZZ_CHECK(same_definitions(a.definitions, b.definitions));
        FUZZ_CHECK(a.lines.isEmpty());
        FUZZ_CHECK(b.lines == read_text_lines(b.path, code_page));
    }

    // The tags made as each file was read, once for each file kept.
    FUZZ_CHECK(hooked.size() == size_t(streamed.files.size()));
    QList<File_Tags> made;
    for (const Source_File &file : streamed.files) {
        const auto found = hooked.find(file.listed);
        FUZZ_CHECK(found != hooked.end());
        made.append(found->second);
    }
    QStringList made_problems;
    QStringList problems;
    FUZZ_CHECK(tags_file_bytes(made, options, &made_problems)
               == tags_file_bytes(whole.files, folder, options, &problems));
    FUZZ_CHECK(made_problems == problems);
    return 0;
}
