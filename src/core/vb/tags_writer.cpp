#include "core/vb/tags_writer.h"

#include "core/platform/native_path.h"
#include "core/platform/version.h"
#include "core/platform/work_pool.h"
#include "core/text/code_page.h"
#include "core/text/text_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

namespace mokuji {

namespace {

// Text into the output's bytes: UTF-8, or the code page through one
// converter for the whole file.
class Output_Encoder {
public:
    explicit Output_Encoder(const Tags_Options &o)
    {
        if (o.ansi)
            ansi_ = std::make_unique<Ansi_Encoder>(o.code_page);
    }
    QByteArray operator()(QStringView text) const
    {
        return ansi_ ? ansi_->encode(text) : text.toUtf8();
    }
    // A path field: in UTF-8, the file system's bytes, so a name that is not
    // UTF-8 names its file.
    QByteArray path(QStringView text) const
    {
        return ansi_ ? ansi_->encode(text) : native_path(text.toString());
    }
    // Whether the text comes back from the output's bytes unchanged.
    bool holds(QStringView text, int code_page) const
    {
        if (!ansi_)
            return true;
        return decode_ansi((*this)(text), code_page) == text;
    }

private:
    std::unique_ptr<Ansi_Encoder> ansi_;
};

void append_hex(QString &out, char16_t u)
{
    static const char digits[] = "0123456789abcdef";
    out += QLatin1String("\\x");
    out += QLatin1Char(digits[(u >> 4) & 0xF]);
    out += QLatin1Char(digits[u & 0xF]);
}

// A field value as tags(5) escapes it.
QString field_escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar ch : value) {
        const char16_t u = ch.unicode();
        switch (u) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        default:
            if (u < 0x20 || u == 0x7F)
                append_hex(out, u);
            else
                out += ch;
        }
    }
    return out;
}

QString json_escaped(const QString &value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar ch : value) {
        const char16_t u = ch.unicode();
        switch (u) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        default:
            if (u < 0x20 || u == 0x7F) {
                out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
            } else {
                out += ch;
            }
        }
    }
    out += QLatin1Char('"');
    return out;
}

// A name that would break a tags line or sort among the !_TAG_ lines; the
// parser makes none, except from a bracketed enumerator.
bool writable_name(const QString &name)
{
    if (name.isEmpty() || name.front() == QLatin1Char(' ') || name.front() == QLatin1Char('!'))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// Fewer lines than this are sorted sooner on one thread than threads start.
constexpr size_t sort_part_size = 16 * 1024;

// A sort in parts on the pool's threads, merged in pairs. `less` is a total
// order, so the parts give the order one sort gives.
template <class Entry, class Less>
void sort_on(std::vector<Entry> &entries, Less less, Work_Pool *pool)
{
    const size_t n = entries.size();
    const size_t parts =
        pool ? std::min<size_t>(size_t(pool->max_threads()), n / sort_part_size) : size_t(1);
    if (parts <= 1) {
        std::sort(entries.begin(), entries.end(), less);
        return;
    }
    std::vector<size_t> bounds(parts + 1);
    for (size_t i = 0; i <= parts; ++i)
        bounds[i] = n * i / parts;
    const auto at = [](std::vector<Entry> &v, size_t k) { return v.begin() + qsizetype(k); };
    pool->run(parts, int(parts), [&](size_t i) {
        std::sort(at(entries, bounds[i]), at(entries, bounds[i + 1]), less);
    });
    std::vector<Entry> merged(n);
    for (size_t width = 1; width < parts; width *= 2) {
        const size_t pairs = (parts + 2 * width - 1) / (2 * width);
        pool->run(pairs, int(pairs), [&](size_t k) {
            const size_t first = 2 * width * k;
            const size_t middle = std::min(first + width, parts);
            const size_t last = std::min(first + 2 * width, parts);
            std::merge(at(entries, bounds[first]), at(entries, bounds[middle]),
                       at(entries, bounds[middle]), at(entries, bounds[last]),
                       at(merged, bounds[first]), less);
        });
        entries.swap(merged);
    }
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A name as readtags reads it: it takes the escapes of tags(5) in names too
// (\t \r \n \\ \a \b \v \f, \xHH below 0x80), so a CP932 name whose
// trail byte 0x5C comes before one of those letters ("表t") reads as another
// name there, while Vim takes the bytes as they are.
QByteArray readtags_reading(const QByteArray &name)
{
    static const char escaped[] = "trn\\abvf";
    static const char meant[] = "\t\r\n\\\a\b\v\f";
    QByteArray out;
    out.reserve(name.size());
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = name[i];
        if (c == '\\' && i + 1 < n) {
            const char next = name[i + 1];
            if (const char *e = next ? std::strchr(escaped, next) : nullptr) {
                out += meant[e - escaped];
                ++i;
                continue;
            }
            if (next == 'x' && i + 3 < n) {
                const int high = hex_value(name[i + 2]);
                const int low = hex_value(name[i + 3]);
                if (high >= 0 && low >= 0 && high < 8) {
                    out += char(high * 16 + low);
                    i += 3;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

// Every backslash written "\\", so that readtags reads the name itself.
QByteArray readtags_spelling(const QByteArray &name)
{
    QByteArray out = name;
    return out.replace("\\", "\\\\");
}

// Whether each reader's binary search finds the lines in its order. The
// lines are sorted by their bytes, which is the order of Vim with the file's
// own encoding. readtags compares the names as it reads them (above); Vim
// with another encoding (UTF-8, its default) converts every line from the
// file's !_TAG_FILE_ENCODING before comparing, so for ANSI output the names'
// UTF-8 must be in order too. Where the orders differ (in CP932 "Ａ" comes
// before "あ", in UTF-8 after) the file says it is not sorted, and both
// readers search it line by line.
template <class Entry>
bool sorted_for_every_reader(const std::vector<Entry> &entries, const Tags_Options &options)
{
    std::unique_ptr<Ansi_Decoder> decoder;
    if (options.ansi)
        decoder = std::make_unique<Ansi_Decoder>(options.code_page);
    QByteArray last_readtags;
    QByteArray last_utf8;
    for (size_t i = 0; i < entries.size(); ++i) {
        // A name as the one before reads as it did.
        if (i > 0 && entries[i].name() == entries[i - 1].name())
            continue;
        const QByteArray name = entries[i].name().toByteArray();
        QByteArray readtags = readtags_reading(name);
        if (i > 0 && readtags < last_readtags)
            return false;
        last_readtags = std::move(readtags);
        if (decoder) {
            QByteArray utf8 = decoder->decode(name).toUtf8();
            if (i > 0 && utf8 < last_utf8)
                return false;
            last_utf8 = std::move(utf8);
        }
    }
    return true;
}

void ctags_header(QByteArray &out, const Tags_Options &options, bool sorted)
{
    const QByteArray version = QByteArray::number(version_major) + '.'
                               + QByteArray::number(version_minor) + '.'
                               + QByteArray::number(version_revision);
    // In byte order, as the lines below them.
    out += "!_TAG_FILE_ENCODING\t" + tags_encoding_name(options) + "\t//\n";
    out += "!_TAG_FILE_FORMAT\t2\t/extended format; --format=1 will not append ;\" to lines/\n";
    out += sorted ? "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n"
                  : "!_TAG_FILE_SORTED\t0\t/0=unsorted, 1=sorted, 2=foldcase/\n";
    out += "!_TAG_OUTPUT_EXCMD\tnumber\t/number, pattern, mixed, or combineV2/\n";
    out += "!_TAG_OUTPUT_FILESEP\tslash\t/slash or backslash/\n";
    out += "!_TAG_OUTPUT_MODE\tu-ctags\t/u-ctags or e-ctags/\n";
    out += "!_TAG_PROGRAM_NAME\tmokuji-index\t/tags of VB5 and VB6 projects/\n";
    out += "!_TAG_PROGRAM_VERSION\t" + version + "\t//\n";
}

bool is_name_character(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Where the name, as a whole word, ends in its header line; -1 where the
// line does not hold it (a header continued before its name).
qsizetype name_end(QStringView line, const QString &name)
{
    for (qsizetype at = line.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = line.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        if ((at == 0 || !is_name_character(line[at - 1]))
            && (end == line.size() || !is_name_character(line[end])))
            return end;
    }
    return -1;
}

// The start of an etags line's text that Emacs finds again as the file
// says it: up to a control character other than TAB (DEL and SOH end the
// text), a byte that did not decode, or a character the output cannot hold.
QStringView findable_start(QStringView text, const Output_Encoder &encode, int code_page)
{
    qsizetype n = 0;
    while (n < text.size()) {
        const char16_t u = text[n].unicode();
        if ((u < 0x20 && u != '\t') || u == 0x7F || u == 0xFFFD)
            break;
        ++n;
    }
    text = text.first(n);
    if (encode.holds(text, code_page))
        return text;
    n = 0;
    while (n < text.size() && encode.holds(text.sliced(n, 1), code_page))
        ++n;
    return text.first(n);
}

// The numbers of a kept line, each in as few bytes as it needs: seven bits
// a byte, the high bit set on all but the last.
void put_number(QByteArray &out, quint64 n)
{
    while (n >= 0x80) {
        out += char((n & 0x7F) | 0x80);
        n >>= 7;
    }
    out += char(n);
}

quint64 take_number(const char *&at)
{
    quint64 n = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = uchar(*at++);
        n |= quint64(byte & 0x7F) << shift;
        if (byte < 0x80)
            return n;
    }
}

// What a kept line holds after its name.
struct Line_Tail {
    qsizetype text_length = 0;
    int line = 0;
    int scope = 0;
    int access = 0;
    int kind = 0;
    int path = 0;
    const char *text = nullptr;
};

// A kept line: its name, then its tail. put_line() writes it and
// tail_of() reads its tail back from the end of its name.
void put_line(QByteArray &out, const QByteArray &name, const Line_Tail &tail, QByteArrayView text)
{
    put_number(out, quint64(name.size()));
    out += name;
    put_number(out, quint64(text.size()));
    put_number(out, quint64(tail.line));
    put_number(out, quint64(tail.scope));
    put_number(out, quint64(tail.access));
    out += char(tail.kind);
    out += char(tail.path);
    out += text;
}

Line_Tail tail_of(const char *name_end)
{
    Line_Tail t;
    const char *at = name_end;
    t.text_length = qsizetype(take_number(at));
    t.line = int(take_number(at));
    t.scope = int(take_number(at));
    t.access = int(take_number(at));
    t.kind = uchar(*at++);
    t.path = uchar(*at++);
    t.text = at;
    return t;
}

// A file's etags lines, in file order, from its bytes read again: each
// definition's line up to the end of its name, and the byte offset where
// that line starts.
void etags_lines(File_Tags &tags, const Source_File &file, const Output_Encoder &encode,
                 int code_page)
{
    QByteArray bytes;
    try {
        bytes = failing_on_bad_alloc([&] { return read_file_bytes(file.path); });
    } catch (const Failure &f) {
        tags.problem = f.text();
        return;
    }
    // Split as split_lines() splits, so the numbers are the parser's.
    std::vector<qsizetype> starts{0};
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char ch = bytes[i];
        if (ch != '\r' && ch != '\n')
            continue;
        if (ch == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        starts.push_back(i + 1);
    }
    Ansi_Decoder decoder(code_page);
    QByteArray &out = tags.bytes;
    for (const Definition &d : file.definitions) {
        // A line past the end: the file changed since it was parsed.
        if (!writable_name(d.name) || d.line < 1 || size_t(d.line) > starts.size())
            continue;
        const qsizetype start = starts[size_t(d.line) - 1];
        qsizetype end = start;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QString line = decoder.decode(bytes.sliced(start, end - start));
        const qsizetype name_ends = name_end(line, d.name);
        const QStringView text =
            findable_start(name_ends < 0 ? QStringView(line) : QStringView(line).first(name_ends),
                           encode, code_page);
        out += encode(text);
        out += '\x7F';
        out += encode(d.name);
        out += '\x01';
        out += QByteArray::number(d.line);
        out += ',';
        out += QByteArray::number(start);
        out += '\n';
        ++tags.line_count;
    }
}

// What tells two files apart: on Windows, where the file system ignores
// case, two projects may name one file in two cases.
QString file_key(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::fromNativeSeparators(path).toCaseFolded();
#else
    return path;
#endif
}

} // namespace

QByteArray tags_encoding_name(const Tags_Options &options)
{
    if (!options.ansi)
        return "utf-8";
    return "cp" + QByteArray::number(options.code_page);
}

File_Tags file_tags(const Source_File &file, const QString &output_folder,
                    const Tags_Options &options)
{
    const Output_Encoder encode(options);
    File_Tags tags;
    tags.path = file.path;
    const QString relative = QDir(output_folder).relativeFilePath(file.path);
    // A ctags line has no escape for its path field; a JSON string has; an
    // etags section's path ends at the end of its line.
    const bool line_end =
        relative.contains(QLatin1Char('\n')) || relative.contains(QLatin1Char('\r'));
    const bool breaks_line =
        (options.format == Tags_Format::Ctags && (line_end || relative.contains(QLatin1Char('\t'))))
        || (options.format == Tags_Format::Etags && line_end);
    const bool ctags = options.format == Tags_Format::Ctags;
    const bool held = encode.holds(relative, options.code_page);
    // A ctags path is the file system's bytes, which hold any name.
    if (breaks_line || (!held && !ctags)) {
        tags.problem =
            breaks_line
                ? QCoreApplication::translate("mokuji", "%1 の名前はタグファイルに書けません。")
                      .arg(file.path)
                : QCoreApplication::translate("mokuji", "%1 の名前はコードページ %2 で書けません。")
                      .arg(file.path)
                      .arg(options.code_page);
        return tags;
    }
    if (options.format == Tags_Format::Etags) {
        // Emacs decodes the whole TAGS file in one coding system, its paths
        // with it: they are in the output's encoding.
        tags.written_path = encode(relative);
        etags_lines(tags, file, encode, options.code_page);
        tags.bytes.squeeze();
        return tags;
    }
    tags.written_path = encode.path(relative);
    // The ctags lines' paths, the first one sorted by. Vim converts a whole
    // line from the !_TAG_FILE_ENCODING's code page, its path too, so a
    // path whose bytes on disk are not its code page's gets a line with
    // each: Vim opens the code page's, and skips a path that does not
    // exist for the next; a reader that takes the bytes as they are finds
    // the disk's.
    QList<QByteArray> &ctags_paths = tags.paths;
    if (ctags) {
#ifdef Q_OS_WIN
        // An ANSI program names a file in the code page.
        const QByteArray disk = encode.path(relative);
#else
        const QByteArray disk = native_path(relative);
#endif
        if (options.ansi && held && tags.written_path != disk)
            ctags_paths.append(tags.written_path);
        ctags_paths.append(disk);
        tags.written_path = ctags_paths.first();
    }
    const QByteArray json_path =
        options.format == Tags_Format::Json ? encode(json_escaped(relative)) : QByteArray();
    QByteArray &out = tags.bytes;
    QByteArray text;
    // A file's lines share a scope (its module) and a few access words.
    QList<QByteArray> &words = tags.words;
    const auto word = [&words](const QByteArray &w) {
        if (w.isEmpty())
            return 0;
        qsizetype k = words.indexOf(w);
        if (k < 0) {
            k = words.size();
            words.append(w);
        }
        return int(k);
    };
    if (ctags)
        words.append(QByteArray());
    const auto ctags_line = [&](const Definition &d, const QByteArray &name, int path) {
        Line_Tail t;
        t.line = d.line;
        t.scope = d.scope.isEmpty() ? 0 : word(encode(field_escaped(d.scope)));
        t.access = word(d.access.toLatin1());
        t.kind = int(d.kind);
        t.path = path;
        const QByteArray signature =
            d.signature.isEmpty() ? QByteArray() : encode(field_escaped(d.signature));
        put_line(out, name, t, signature);
        ++tags.line_count;
    };
    const auto json_line = [&](const Definition &d, const QByteArray &name) {
        // Sorted by the name's bytes as the ctags lines are; they are kept
        // in front of the line.
        text.resize(0);
        text += QByteArrayView("{\"_type\": \"tag\", \"name\": ");
        text += encode(json_escaped(d.name));
        text += QByteArrayView(", \"path\": ");
        text += json_path;
        text += QByteArrayView(", \"line\": ");
        text += QByteArray::number(d.line);
        text += QByteArrayView(", \"kind\": \"");
        text += kind_name(d.kind).toLatin1();
        text += '"';
        if (!d.scope.isEmpty()) {
            text += QByteArrayView(", \"scope\": ");
            text += encode(json_escaped(d.scope));
            text += QByteArrayView(", \"scopeKind\": \"module\"");
        }
        if (!d.access.isEmpty()) {
            text += QByteArrayView(", \"access\": \"");
            text += d.access.toLatin1();
            text += '"';
        }
        if (!d.signature.isEmpty()) {
            text += QByteArrayView(", \"signature\": ");
            text += encode(json_escaped(d.signature));
        }
        text += QByteArrayView("}\n");
        Line_Tail t;
        t.line = d.line;
        put_line(tags.bytes, name, t, text);
        ++tags.line_count;
    };
    for (const Definition &d : file.definitions) {
        if (!writable_name(d.name))
            continue;
        const QByteArray name = encode(d.name);
        if (options.format == Tags_Format::Json) {
            json_line(d, name);
            continue;
        }
        // A name readtags would read as another gets a second line spelled
        // for it; Vim finds the first.
        for (int path = 0; path < int(ctags_paths.size()); ++path) {
            if (readtags_reading(name) != name)
                ctags_line(d, readtags_spelling(name), path);
            ctags_line(d, name, path);
        }
    }
    out.squeeze();
    return tags;
}

// A line in the sorted order: its name, the rest of the line after it in
// its file's bytes.
struct Tags_File::Entry {
    const char *name_data = nullptr;
    int name_length = 0;
    int file = 0; // index into the files
    QByteArrayView name() const { return {name_data, name_length}; }
    Line_Tail tail() const { return tail_of(name_data + name_length); }
};

namespace {

// A line number's digits, without a byte array made for each.
struct Number_Text {
    explicit Number_Text(int n)
    {
        size = int(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
    }
    QByteArrayView view() const { return {digits, size}; }
    char digits[12];
    int size = 0;
};

const QByteArrayView kind_field(";\"\tkind:");
const QByteArrayView line_field("\tline:");
const QByteArrayView scope_field("\tscope:module:");
const QByteArrayView access_field("\taccess:");
const QByteArrayView signature_field("\tsignature:");

// A ctags line's bytes: what it keeps, with its path, number and fields
// written around them. ctags_line_size() says how many.
void append_ctags_line(QByteArray &out, const File_Tags &file, QByteArrayView name,
                       const Line_Tail &t, const QByteArray &kind)
{
    const Number_Text number(t.line);
    out += name;
    out += '\t';
    out += file.paths[t.path];
    out += '\t';
    out += number.view();
    out += kind_field;
    out += kind;
    out += line_field;
    out += number.view();
    if (t.scope != 0) {
        out += scope_field;
        out += file.words[t.scope];
    }
    if (t.access != 0) {
        out += access_field;
        out += file.words[t.access];
    }
    if (t.text_length > 0) {
        out += signature_field;
        out.append(t.text, t.text_length);
    }
    out += '\n';
}

qint64 ctags_line_size(const File_Tags &file, qsizetype name_length, const Line_Tail &t,
                       const QByteArray &kind)
{
    const qint64 number = Number_Text(t.line).size;
    qint64 n = name_length + 1 + file.paths[t.path].size() + 1 + number + kind_field.size()
               + kind.size() + line_field.size() + number + 1;
    if (t.scope != 0)
        n += scope_field.size() + file.words[t.scope].size();
    if (t.access != 0)
        n += access_field.size() + file.words[t.access].size();
    if (t.text_length > 0)
        n += signature_field.size() + t.text_length;
    return n;
}

QByteArray etags_section_head(const File_Tags &file)
{
    return "\f\n" + file.written_path + ',' + QByteArray::number(file.bytes.size()) + '\n';
}

// The lines are made into pieces about this large before the sink takes them.
constexpr qsizetype piece_size = 64 * 1024;

} // namespace

Tags_File::Tags_File(const QList<File_Tags> &files, const Tags_Options &options,
                     QStringList *problems, Work_Pool *pool)
    : files_(files), options_(options)
{
    size_t lines = 0;
    if (options.format != Tags_Format::Etags) {
        for (const File_Tags &file : files)
            lines += size_t(file.line_count);
    }
    entries_.reserve(lines);
    QSet<QString> seen;
    for (qsizetype f = 0; f < files.size(); ++f) {
        const File_Tags &file = files[f];
        const QString key = file_key(file.path);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        if (!file.problem.isEmpty()) {
            if (problems)
                problems->append(file.problem);
            continue;
        }
        if (options.format == Tags_Format::Etags) {
            sections_.push_back(f);
            size_ += etags_section_head(file).size() + file.bytes.size();
            continue;
        }
        const char *at = file.bytes.constData();
        const char *const end = at + file.bytes.size();
        while (at < end) {
            const int name_length = int(take_number(at));
            entries_.push_back({at, name_length, int(f)});
            const Line_Tail t = tail_of(at + name_length);
            at = t.text + t.text_length;
        }
    }
    if (options.format == Tags_Format::Etags)
        return;
    // Files with equal names are told apart by their paths: ranked once.
    std::vector<qsizetype> by_path(size_t(files.size()));
    for (qsizetype f = 0; f < files.size(); ++f)
        by_path[size_t(f)] = f;
    std::sort(by_path.begin(), by_path.end(), [&files](qsizetype a, qsizetype b) {
        return files[a].written_path < files[b].written_path;
    });
    std::vector<int> rank(size_t(files.size()));
    for (size_t k = 0; k < by_path.size(); ++k) {
        const bool same =
            k > 0 && files[by_path[k]].written_path == files[by_path[k - 1]].written_path;
        rank[size_t(by_path[k])] = k == 0 ? 0 : rank[size_t(by_path[k - 1])] + (same ? 0 : 1);
    }
    // Name, path, line number; then the order the lines were made in, so
    // that the order is whole and needs no stable sort's extra copy.
    sort_on(
        entries_,
        [&rank](const Entry &a, const Entry &b) {
            if (const int c = a.name().compare(b.name()); c != 0)
                return c < 0;
            if (a.file != b.file && rank[size_t(a.file)] != rank[size_t(b.file)])
                return rank[size_t(a.file)] < rank[size_t(b.file)];
            if (const int la = a.tail().line, lb = b.tail().line; la != lb)
                return la < lb;
            if (a.file != b.file)
                return a.file < b.file;
            return a.name_data < b.name_data;
        },
        pool);

    if (options.format == Tags_Format::Ctags) {
        ctags_header(header_, options, sorted_for_every_reader(entries_, options));
        for (int k = 0; k <= int(Definition_Kind::Constant); ++k)
            kinds_.push_back(kind_name(Definition_Kind(k)).toLatin1());
    }
    size_ = header_.size();
    for (const Entry &e : entries_) {
        const Line_Tail t = e.tail();
        size_ += options.format == Tags_Format::Ctags
                     ? ctags_line_size(files[e.file], e.name_length, t, kinds_[t.kind])
                     : qint64(t.text_length);
    }
}

Tags_File::~Tags_File() = default;

bool Tags_File::write_to(Byte_Sink &sink) const
{
    if (options_.format == Tags_Format::Etags) {
        for (const qsizetype f : sections_) {
            if (!sink.put(etags_section_head(files_[f])) || !sink.put(files_[f].bytes))
                return false;
        }
        return true;
    }
    if (!sink.put(header_))
        return false;
    QByteArray piece;
    piece.reserve(piece_size + 4096);
    for (const Entry &e : entries_) {
        const File_Tags &file = files_[e.file];
        const Line_Tail t = e.tail();
        if (options_.format == Tags_Format::Ctags)
            append_ctags_line(piece, file, e.name(), t, kinds_[t.kind]);
        else
            piece.append(t.text, t.text_length);
        if (piece.size() >= piece_size) {
            if (!sink.put(piece))
                return false;
            piece.resize(0);
        }
    }
    return piece.isEmpty() || sink.put(piece);
}

QByteArray tags_file_bytes(const QList<File_Tags> &files, const Tags_Options &options,
                           QStringList *problems, Work_Pool *pool)
{
    const Tags_File tags(files, options, problems, pool);
    class Gather final : public Byte_Sink {
    public:
        bool put(QByteArrayView piece) override
        {
            bytes.append(piece);
            return true;
        }
        QByteArray bytes;
    } gather;
    gather.bytes.reserve(qsizetype(tags.size()));
    tags.write_to(gather);
    return std::move(gather.bytes);
}

QByteArray tags_file_bytes(const QList<Source_File> &files, const QString &output_folder,
                           const Tags_Options &options, QStringList *problems)
{
    QList<File_Tags> tags;
    tags.reserve(files.size());
    for (const Source_File &file : files)
        tags.append(file_tags(file, output_folder, options));
    return tags_file_bytes(tags, options, problems);
}

} // namespace mokuji
