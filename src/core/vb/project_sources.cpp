#include "core/vb/project_sources.h"

#include "core/platform/failure.h"
#include "core/platform/folder_names.h"
#include "core/platform/win_path.h"
#include "core/platform/work_pool.h"
#include "core/text/code_page.h"
#include "core/text/code_page_path.h"
#include "core/text/text_file.h"
#include "core/vb/project_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <climits>
#include <deque>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace mokuji {

namespace {

const QLatin1String source_keys[] = {
    QLatin1String("Form"),        QLatin1String("Module"),       QLatin1String("Class"),
    QLatin1String("UserControl"), QLatin1String("PropertyPage"), QLatin1String("UserDocument"),
    QLatin1String("Designer"),
};

// The folder of an absolute, clean path, as text.
QString folder_of(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// What a listing of a project's files says of one too large to read.
QString too_large(const QString &path)
{
    return QCoreApplication::translate("mokuji", "%1 は 64 MiB を超えるので読みません。").arg(path);
}

} // namespace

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
#ifdef Q_OS_WIN
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#else
    // As text: QFileInfo would lose the bytes of a name that is not UTF-8.
    return QDir::cleanPath(absolute_path(path));
#endif
}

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
    Line_Table lines = Line_Table::of_bytes(read_file_bytes(file.path), code_page);
    file.definitions = find_definitions(lines);
    file.module =
        file.definitions.isEmpty() ? mokuji::module_name(lines) : file.definitions.first().scope;
    if (keep_lines)
        file.lines = std::move(lines);
    return file;
}

namespace {

// The definitions of a file read, decoded and parsed piece by piece: neither
// its bytes nor its text are ever held whole.
QList<Definition> definitions_of_file(const QString &path, int code_page, QString *module)
{
    Definition_Reader reader;
    read_file_lines(path, code_page, [&reader](QStringView line) { reader.add_line(line); });
    return reader.take(module);
}

// One listed file: found on disk, then read by whichever thread takes it,
// unless it was read already.
struct Source_Slot {
    QString named;
    Source_File file;
    QString failure;    // empty when the file was read
    bool taken = false; // from the files read before, not read here
};

void find_slot(Source_Slot &slot, const QString &folder, int code_page, Folder_Names &names)
{
    // A name written as on disk takes one look.
    slot.file.identity = file_identity(slot.named);
    if (slot.file.identity) {
        slot.file.path = absolute_clean(slot.named);
        return;
    }
#ifndef Q_OS_WIN
    // Written as on Windows: where every name of it exists as written,
    // resolve_path() would keep them all, and one look does.
    if (slot.file.written.contains(QLatin1Char('\\'))) {
        const QString slashed =
            folder + QLatin1Char('/') + QString(slot.file.written).replace('\\', '/');
        slot.file.identity = file_identity(slashed);
        if (slot.file.identity) {
            slot.file.path = absolute_clean(slashed);
            return;
        }
    }
#endif
    slot.file.path = absolute_clean(resolve_path(slot.named, names));
    slot.file.identity = file_identity(slot.file.path);
    if (slot.file.identity)
        return;
    const QString found = code_page_path(folder, slot.file.written, code_page, names);
    const std::optional<File_Identity> identity =
        found.isEmpty() ? std::nullopt : file_identity(found);
    if (identity) {
        slot.file.path = absolute_clean(found);
        slot.file.identity = identity;
    }
}

void read_slot(Source_Slot &slot, int code_page, bool keep_lines)
{
    try {
        if (keep_lines) {
            // As read_source_file() reads it, the path already resolved.
            Line_Table lines = Line_Table::of_bytes(read_file_bytes(slot.file.path), code_page);
            slot.file.definitions = find_definitions(lines);
            slot.file.module = slot.file.definitions.isEmpty()
                                   ? mokuji::module_name(lines)
                                   : slot.file.definitions.first().scope;
            slot.file.lines = std::move(lines);
        } else {
            slot.file.definitions =
                definitions_of_file(slot.file.path, code_page, &slot.file.module);
        }
    } catch (const File_Too_Large &) {
        slot.failure = too_large(slot.named);
    } catch (const Failure &f) {
        slot.failure = f.text();
    } catch (const std::bad_alloc &) {
        slot.failure =
            QCoreApplication::translate("mokuji", "%1 を読むメモリが足りません。").arg(slot.named);
    }
}

int usable_threads(int threads, qsizetype files)
{
    if (threads <= 0)
        threads = QThread::idealThreadCount();
    return int(std::clamp<qsizetype>(files, 1, std::max(threads, 1)));
}

// `work` done for every one of `count` items, spread over the threads; each
// thread takes the next item left, so one large file does not hold up the
// rest.
void on_threads(size_t count, int threads, const std::function<void(size_t)> &work)
{
    std::atomic<size_t> next{0};
    const auto take = [&] {
        for (size_t k = next++; k < count; k = next++)
            work(k);
    };
    const int used = usable_threads(threads, qsizetype(count));
    std::vector<std::thread> helpers;
    try {
        for (int t = 1; t < used; ++t)
            helpers.emplace_back(take);
    } catch (const std::system_error &) {
        // Fewer threads than asked for: the ones started and this one do it all.
    }
    take();
    for (std::thread &h : helpers)
        h.join();
}

const Source_File *read_before(const Sources_Read *read, const File_Identity &identity)
{
    if (!read)
        return nullptr;
    const auto found = read->find(identity);
    return found == read->end() ? nullptr : &found->second;
}

// Which listings are read: a file listed before in this project is left out,
// one that `read` holds is taken from there. The listings to read or take,
// in project order.
std::vector<size_t> sort_slots(std::vector<Source_Slot> &sources, const Sources_Read *read)
{
    std::vector<size_t> kept;
    std::set<File_Identity> seen;
    for (size_t k = 0; k < sources.size(); ++k) {
        Source_Slot &slot = sources[k];
        // A name that names no file is read, to fail with its own message.
        if (slot.file.identity) {
            if (!seen.insert(*slot.file.identity).second)
                continue;
            // The path it was read by stays: one file, one name for it.
            if (const Source_File *before = read_before(read, *slot.file.identity)) {
                Source_File file = *before;
                file.written = slot.file.written;
                file.listed = slot.file.listed;
                slot.file = std::move(file);
                slot.taken = true;
            }
        }
        kept.push_back(k);
    }
    return kept;
}

} // namespace

Project_Contents read_project_sources(const QString &vbp_path, int code_page, bool keep_lines,
                                      int threads, const Source_Hook &each, Sources_Read *read)
{
    Project_Contents out;
    Folder_Names folder_names;
    out.project = absolute_clean(resolve_path(vbp_path, folder_names));
    QStringList names;
    try {
        QStringList vbl = read_text_lines(vbp_path, code_page);
        names = project_source_names(vbl);
        out.project_read = true;
    } catch (const File_Too_Large &) {
        out.failures.append({vbp_path, too_large(vbp_path)});
        return out;
    } catch (const Failure &f) {
        out.failures.append({vbp_path, f.text()});
        return out;
    }
    const QString folder = folder_of(out.project);
    std::vector<Source_Slot> sources(size_t(names.size()));
    for (qsizetype k = 0; k < names.size(); ++k) {
        // Written as on Windows; an absolute Windows path (C:\...) is left
        // to fail as missing.
        Source_Slot &slot = sources[size_t(k)];
        slot.named = folder + QLatin1Char('/') + names[k];
        slot.file.written = names[k];
        slot.file.listed = k;
    }
    // Every name found on disk first, each folder listed once, so that a
    // file listed many times is read once.
    on_threads(sources.size(), threads,
               [&](size_t k) { find_slot(sources[k], folder, code_page, folder_names); });
    const std::vector<size_t> kept = sort_slots(sources, read);
    on_threads(kept.size(), threads, [&](size_t k) {
        Source_Slot &slot = sources[kept[k]];
        if (!slot.taken)
            read_slot(slot, code_page, keep_lines);
        if (each && slot.failure.isEmpty())
            each(slot.file.listed, slot.file);
    });
    for (const size_t k : kept) {
        Source_Slot &slot = sources[k];
        if (!slot.failure.isEmpty()) {
            out.failures.append({slot.named, slot.failure});
            continue;
        }
        if (read && !slot.taken && slot.file.identity)
            read->insert_or_assign(*slot.file.identity, slot.file);
        out.files.append(std::move(slot.file));
    }
    return out;
}

namespace {

// The threads worth starting for `items` items when one thread does about
// `per_thread` of them in the time another takes to start: a small run
// stays on the caller's thread.
int threads_for(size_t items, size_t per_thread)
{
    return int(std::min<size_t>((items + per_thread - 1) / per_thread, INT_MAX));
}

// Where a listing is: its project's place in the run and its own there.
struct Listing {
    size_t project = 0;
    size_t slot = 0;
};

struct Run_Project {
    const Project_Request *request = nullptr;
    // Let go once every listing is found: the reading needs none of it.
    std::unique_ptr<Folder_Names> names = std::make_unique<Folder_Names>();
    Project_Contents out;
    QString folder;
    std::vector<Source_Slot> sources;
    std::vector<size_t> kept;     // as sort_slots() keeps them
    std::vector<Listing> readers; // for each listing, the one that reads its file
};

// The project file read and its names made into listings.
void open_project(Run_Project &project)
{
    const QString &vbp_path = project.request->vbp_path;
    const int code_page = project.request->code_page;
    Project_Contents &out = project.out;
    out.project = absolute_clean(resolve_path(vbp_path, *project.names));
    QStringList names;
    try {
        names = project_source_names(read_text_lines(vbp_path, code_page));
        out.project_read = true;
    } catch (const File_Too_Large &) {
        out.failures.append({vbp_path, too_large(vbp_path)});
        return;
    } catch (const Failure &f) {
        out.failures.append({vbp_path, f.text()});
        return;
    }
    project.folder = folder_of(out.project);
    project.sources.resize(size_t(names.size()));
    for (qsizetype k = 0; k < names.size(); ++k) {
        Source_Slot &slot = project.sources[size_t(k)];
        slot.named = project.folder + QLatin1Char('/') + names[k];
        slot.file.written = names[k];
        slot.file.listed = k;
    }
}

} // namespace

std::vector<Project_Contents> read_run_sources(const std::vector<Project_Request> &projects,
                                               Work_Pool &pool, const Run_Hook &each)
{
    // A deque: a project never moves while the threads work on it.
    std::deque<Run_Project> run(projects.size());
    for (size_t p = 0; p < projects.size(); ++p)
        run[p].request = &projects[p];
    pool.run(run.size(), threads_for(run.size(), 8), [&](size_t p) { open_project(run[p]); });

    std::vector<Listing> listings;
    for (size_t p = 0; p < run.size(); ++p) {
        for (size_t k = 0; k < run[p].sources.size(); ++k)
            listings.push_back({p, k});
    }
    pool.run(listings.size(), threads_for(listings.size(), 64), [&](size_t i) {
        Run_Project &project = run[listings[i].project];
        find_slot(project.sources[listings[i].slot], project.folder, project.request->code_page,
                  *project.names);
    });
    listings = {};
    // A file found is named as listed only when its reading fails: the
    // name is made again for the reading.
    for (Run_Project &project : run) {
        project.names.reset();
        for (Source_Slot &slot : project.sources) {
            if (slot.file.identity)
                slot.named = QString();
        }
    }
    const auto slot_of = [&run](const Listing &l) -> Source_Slot & {
        return run[l.project].sources[l.slot];
    };

    // Each file read by its first listing in the run; a name that names no
    // file is read, to fail with its own message.
    std::vector<Listing> to_read;
    std::map<File_Identity, Listing> first;
    for (size_t p = 0; p < run.size(); ++p) {
        Run_Project &project = run[p];
        project.kept = sort_slots(project.sources, nullptr);
        project.readers.resize(project.sources.size());
        for (const size_t k : project.kept) {
            Source_Slot &slot = project.sources[k];
            project.readers[k] = {p, k};
            if (slot.file.identity) {
                const auto [found, inserted] =
                    first.try_emplace(*slot.file.identity, Listing{p, k});
                if (!inserted) {
                    slot.taken = true;
                    project.readers[k] = found->second;
                    continue;
                }
            }
            to_read.push_back({p, k});
        }
    }
    while (!to_read.empty()) {
        pool.run(to_read.size(), threads_for(to_read.size(), 4), [&](size_t i) {
            const Listing &l = to_read[i];
            Source_Slot &slot = slot_of(l);
            if (slot.named.isEmpty())
                slot.named = run[l.project].folder + QLatin1Char('/') + slot.file.written;
            read_slot(slot, run[l.project].request->code_page, false);
            if (!slot.failure.isEmpty())
                return;
            slot.named = QString();
            if (each)
                each(l.project, slot.file.listed, slot.file);
        });
        // A file whose reading failed is read again by the next project
        // that lists it, as that project alone would.
        std::vector<Listing> again;
        std::map<File_Identity, Listing> next;
        for (size_t p = 0; p < run.size(); ++p) {
            Run_Project &project = run[p];
            for (const size_t k : project.kept) {
                Source_Slot &slot = project.sources[k];
                if (!slot.taken || slot_of(project.readers[k]).failure.isEmpty())
                    continue;
                const auto [found, inserted] = next.try_emplace(*slot.file.identity, Listing{p, k});
                project.readers[k] = found->second;
                if (inserted) {
                    slot.taken = false;
                    again.push_back({p, k});
                }
            }
        }
        to_read = std::move(again);
    }

    std::vector<Project_Contents> out;
    out.reserve(run.size());
    for (Run_Project &project : run) {
        for (const size_t k : project.kept) {
            Source_Slot &slot = project.sources[k];
            if (slot.taken)
                continue;
            if (!slot.failure.isEmpty())
                project.out.failures.append({slot.named, slot.failure});
            else
                project.out.files.append(std::move(slot.file));
        }
        out.push_back(std::move(project.out));
    }
    return out;
}

} // namespace mokuji
