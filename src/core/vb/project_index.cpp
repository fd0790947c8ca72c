#include "core/vb/project_index.h"

#include "core/platform/failure.h"
#include "core/platform/win_path.h"
#include "core/vb/lexer.h"
#include "core/vb/source_indexer.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringMatcher>
#include <algorithm>
#include <numeric>

namespace mokuji {

namespace {

// Calls `word(token)` for each name or number of the line outside comments
// and literals until it returns true. Returns whether the line ends inside a
// comment continued with " _".
template <class Word> bool scan_words(QStringView line, bool in_comment, Word word)
{
    Lexer lexer(line, in_comment);
    Token token;
    while (lexer.next(token)) {
        if ((token.kind == Token_Kind::Name || token.kind == Token_Kind::Number) && word(token))
            return false;
    }
    return lexer.comment_continues();
}

QString clean_path(const QString &path)
{
    return QDir::cleanPath(QFileInfo(resolve_path(path)).absoluteFilePath());
}

bool is_private(const Definition &definition)
{
    return definition.access == QLatin1String("private");
}

} // namespace

QString shown_kind(const Definition &definition)
{
    if (definition.kind == Definition_Kind::Declare)
        return QStringLiteral("Declare");
    return definition.kind_word;
}

bool line_uses(QStringView line, const QString &name, bool *in_comment)
{
    bool found = false;
    const bool comment_after = scan_words(line, in_comment && *in_comment, [&](const Token &token) {
        // On to the end: a comment after the match may go on below.
        found = found
                || (token.kind == Token_Kind::Name && token.length == name.size()
                    && QStringView(line)
                               .sliced(token.start, token.length)
                               .compare(name, Qt::CaseInsensitive)
                           == 0);
        return false;
    });
    if (in_comment)
        *in_comment = comment_after;
    return found;
}

QStringList line_identifiers(QStringView line)
{
    QStringList out;
    scan_words(line, false, [&](const Token &token) {
        out.append(line.mid(token.start, token.length).toString());
        return false;
    });
    return out;
}

QList<qsizetype> word_positions(QStringView line, const QString &name)
{
    QList<qsizetype> out;
    scan_words(line, false, [&](const Token &token) {
        if (token.kind == Token_Kind::Name && token.length == name.size()
            && QStringView(line)
                       .sliced(token.start, token.length)
                       .compare(name, Qt::CaseInsensitive)
                   == 0)
            out.append(token.start);
        return false;
    });
    return out;
}

Project_Index Project_Index::of_files(QList<Source_File> files, QList<Read_Failure> failures)
{
    Project_Index index;
    index.files_ = std::move(files);
    // stamps_ runs parallel to files_; these files get default stamps, not ones from stamp_of().
    index.stamps_.resize(index.files_.size());
    index.failures_ = std::move(failures);
    index.sort_entries();
    return index;
}

Project_Index Project_Index::build(const QString &vbp_path, int code_page)
{
    Project_Contents contents = read_project_sources(vbp_path, code_page, true);
    Project_Index index;
    index.code_page_ = code_page;
    index.files_ = std::move(contents.files);
    index.failures_ = std::move(contents.failures);
    // Looked at after reading: a change made meanwhile may go unseen once.
    for (const Source_File &file : std::as_const(index.files_))
        index.stamps_.append(stamp_of(file.path));
    index.sort_entries();
    return index;
}

Project_Index::Stamp Project_Index::stamp_of(const QString &path)
{
    const QFileInfo info(path);
    // Size -1 fits no existing file, so a file's disappearance or return shows as a change.
    if (!info.exists())
        return {true, -1, 0};
    return {true, info.size(),
            info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch()};
}

// Leaves the entries stale either way, so the caller must run sort_entries(). On failure the file
// leaves the index and later files move down one place; true means `f` is still the same file.
bool Project_Index::reread(int f)
{
    // Copies, because the file they come from is replaced below, or removed before its path goes
    // into failures_.
    const QString written = files_[f].written;
    const QString named = files_[f].path;
    // Before reading, so that a change made while it is read is seen next time.
    const Stamp stamp = stamp_of(named);
    try {
        files_[f] = read_source_file(named, written, code_page_, true);
        stamps_[f] = stamp;
        return true;
    } catch (const Failure &failure) {
        files_.removeAt(f);
        stamps_.removeAt(f);
        failures_.append({named, failure.text()});
        return false;
    }
}

bool Project_Index::refresh_changed()
{
    bool changed = false;
    for (int f = 0; f < int(files_.size());) {
        const Stamp &then = stamps_[f];
        if (!then.watched) {
            ++f;
            continue;
        }
        const Stamp now = stamp_of(files_[f].path);
        if (now.size == then.size && now.modified_ms == then.modified_ms) {
            ++f;
            continue;
        }
        changed = true;
        // A failed reread() removes position f, so f must not advance: with files A, B and C,
        // losing B puts C at 1, to be checked next.
        if (reread(f))
            ++f;
    }
    if (changed)
        sort_entries();
    return changed;
}

void Project_Index::sort_entries()
{
    entries_.clear();
    folded_modules_.clear();
    qsizetype count = 0;
    for (const Source_File &file : std::as_const(files_))
        count += file.definitions.size();
    entries_.reserve(count);
    for (int f = 0; f < int(files_.size()); ++f) {
        const Source_File &file = std::as_const(files_)[f];
        const int definitions = int(file.definitions.size());
        folded_modules_.append(file.module.toCaseFolded());
        // Folded by the reader already, on its thread, when it could. (The
        // list is touched only then: a copy of the index shares it.)
        if (file.folded_names.size() != definitions) {
            QStringList folded;
            folded.reserve(definitions);
            for (const Definition &d : file.definitions)
                folded.append(d.name.toCaseFolded());
            files_[f].folded_names = std::move(folded);
        }
        for (int d = 0; d < definitions; ++d)
            entries_.append({f, d});
    }
    // Sorted on the names folded once: comparing without regard to case
    // folds both names at every comparison, a third of a large project's
    // indexing. Stable: equal names stay in project-file order, then line
    // order.
    std::stable_sort(entries_.begin(), entries_.end(), [this](const Entry &a, const Entry &b) {
        return folded_name(a) < folded_name(b);
    });
}

std::pair<int, int> Project_Index::named(const QString &folded) const
{
    const auto first = std::lower_bound(
        entries_.begin(), entries_.end(), folded,
        [this](const Entry &e, const QString &name) { return folded_name(e) < name; });
    const auto last = std::upper_bound(
        first, entries_.end(), folded,
        [this](const QString &name, const Entry &e) { return name < folded_name(e); });
    return {int(first - entries_.begin()), int(last - entries_.begin())};
}

// There is no range check: the entry must date from the latest sort_entries(). The reference
// points into files_ and must not be kept across a change.
const Definition &Project_Index::definition(const Entry &entry) const
{
    return files_[entry.file].definitions[entry.definition];
}

QList<int> Project_Index::filter(const QString &text) const
{
    QString folded = text.trimmed().toCaseFolded();
    QString qualifier;
    const qsizetype dot = folded.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        qualifier = folded.left(dot).trimmed();
        folded = folded.mid(dot + 1).trimmed();
    }
    QList<int> first;
    QList<int> rest;
    for (int i = 0; i < int(entries_.size()); ++i) {
        // The Enum or Type folded here: most names have none, and a list of
        // them would cost every name.
        if (!qualifier.isEmpty() && !folded_modules_[entries_[i].file].startsWith(qualifier)
            && !definition(entries_[i]).parent.startsWith(qualifier, Qt::CaseInsensitive))
            continue;
        const qsizetype at = folded_name(entries_[i]).indexOf(folded);
        if (at == 0)
            first.append(i);
        else if (at > 0)
            rest.append(i);
    }
    first.append(rest);
    return first;
}

QList<int> lines_using(const Line_Table &lines, const QString &name)
{
    QList<int> out;
    if (name.isEmpty())
        return out;
    // Built once: a case-insensitive contains() folds its needle on every
    // line.
    const QStringMatcher matcher(name, Qt::CaseInsensitive);
    const Line_Table::Name_Filter filter = lines.name_filter(name);
    bool in_comment = false;
    for (int j = 0; j < int(lines.size()); ++j) {
        // Passed over before it is decoded: no name and no " _" in it.
        if (!in_comment && !lines.may_hold(j, filter))
            continue;
        const Line_Text line = lines[j];
        // Most lines do not hold the name at all; only one that ends with a
        // continuation may go on a comment, and needs reading for the next
        // line's sake.
        if (!in_comment && matcher.indexIn(line) < 0) {
            if (Lexer::continued_length(line) >= 0)
                line_uses(line, name, &in_comment);
            continue;
        }
        if (line_uses(line, name, &in_comment))
            out.append(j + 1);
    }
    return out;
}

QList<Reference> Project_Index::references(const QString &text, int from) const
{
    QList<Reference> out;
    const QString name = text.trimmed();
    if (name.isEmpty())
        return out;
    // Which files see the same definition of the name as `from` does.
    QList<bool> searched(files_.size(), true);
    const auto [first, last] = named(name.toCaseFolded());
    bool private_in_from = false;
    bool any_public = false;
    for (int i = first; i < last; ++i) {
        const Definition &d = definition(entries_[i]);
        if (!is_private(d))
            any_public = true;
        else if (entries_[i].file == from)
            private_in_from = true;
    }
    if (private_in_from) {
        searched.fill(false);
        searched[from] = true;
    } else if (any_public) {
        for (int i = first; i < last; ++i) {
            if (is_private(definition(entries_[i])))
                searched[entries_[i].file] = false;
        }
    }
    for (int f = 0; f < int(files_.size()); ++f) {
        if (!searched[f])
            continue;
        const Line_Table &lines = files_[f].lines;
        for (const int line : lines_using(lines, name))
            out.append({f, line, Tab_Expand(lines[line - 1].toString())});
    }
    return out;
}

QString Project_Index::first_definition_name(const QString &line) const
{
    QString found;
    scan_words(line, false, [&](const Token &token) {
        if (token.kind != Token_Kind::Name)
            return false;
        const QString w = line.mid(token.start, token.length);
        const auto [first, last] = named(w.toCaseFolded());
        if (first < last && !is_vb_keyword(w))
            found = w;
        return !found.isEmpty();
    });
    return found;
}

int Project_Index::file_of(const QString &path) const
{
    // By the file itself: a form listed through a link is the file it links to.
    const QString wanted = clean_path(path);
    const std::optional<File_Identity> identity = file_identity(wanted);
    for (int f = 0; f < int(files_.size()); ++f) {
        // The identity's presence is tested first: two absent ones compare equal and would match
        // an unrelated file.
        if (files_[f].path == wanted || (identity && files_[f].identity == identity))
            return f;
    }
    return -1;
}

// A continued header is found only by its first line. Where definitions share a line, as in "Const
// A = 1, B = 2", the first is returned. The pointer goes stale when files_ changes.
const Definition *Project_Index::definition_at(int file, int line) const
{
    if (file < 0 || file >= int(files_.size()))
        return nullptr;
    for (const Definition &d : files_[file].definitions) {
        if (d.line == line)
            return &d;
    }
    return nullptr;
}

void Project_Index::refresh(const QString &path, int code_page)
{
    const int f = file_of(path);
    if (f < 0)
        return;
    // Later rereads of the other files use this code page too.
    code_page_ = code_page;
    reread(f);
    // Needed even when reread() fails, since dropping the file shifts the positions that entries
    // hold.
    sort_entries();
}

void Project_Index::replace_file(int file, Source_File source)
{
    if (file < 0 || file >= int(files_.size()))
        return;
    files_[file] = std::move(source);
    // The stamp taken from disk does not describe the new text; a later refresh() of the file
    // takes a real one again.
    stamps_[file] = {};
    sort_entries();
}

} // namespace mokuji
