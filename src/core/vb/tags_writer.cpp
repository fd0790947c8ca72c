#include "core/vb/tags_writer.h"

#include "core/text/code_page.h"
#include "core/platform/version.h"

#include <QDir>
#include <QSet>

#include <algorithm>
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
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F;
    });
}

void ctags_header(QByteArray &out, const Tags_Options &options)
{
    const QByteArray version = QByteArray::number(version_major) + '.'
        + QByteArray::number(version_minor) + '.' + QByteArray::number(version_revision);
    // In byte order, as the lines below them.
    out += "!_TAG_FILE_ENCODING\t" + tags_encoding_name(options) + "\t//\n";
    out += "!_TAG_FILE_FORMAT\t2\t/extended format; --format=1 will not append ;\" to lines/\n";
    out += "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n";
    out += "!_TAG_OUTPUT_EXCMD\tnumber\t/number, pattern, mixed, or combineV2/\n";
    out += "!_TAG_OUTPUT_FILESEP\tslash\t/slash or backslash/\n";
    out += "!_TAG_OUTPUT_MODE\tu-ctags\t/u-ctags or e-ctags/\n";
    out += "!_TAG_PROGRAM_NAME\tmokuji-index\t/tags of VB5 and VB6 projects/\n";
    out += "!_TAG_PROGRAM_VERSION\t" + version + "\t//\n";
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
    const bool breaks_line = relative.contains(QLatin1Char('\t'))
        || relative.contains(QLatin1Char('\n')) || relative.contains(QLatin1Char('\r'));
    if (breaks_line || !encode.holds(relative, options.code_page)) {
        tags.problem = breaks_line
            ? QStringLiteral("%1 の名前はタグファイルに書けません。").arg(file.path)
            : QStringLiteral("%1 の名前はコードページ %2 で書けません。")
                  .arg(file.path).arg(options.code_page);
        return tags;
    }
    tags.written_path = encode(relative);
    const QByteArray json_path =
        options.format == Tags_Format::Json ? encode(json_escaped(relative)) : QByteArray();
    tags.lines.reserve(size_t(file.definitions.size()));
    QByteArray &out = tags.bytes;
    for (const Definition &d : file.definitions) {
        if (!writable_name(d.name))
            continue;
        Tag_Line t;
        t.line = d.line;
        const QByteArray number = QByteArray::number(d.line);
        const QByteArray kind = kind_name(d.kind).toLatin1();
        const QByteArray name = encode(d.name);
        t.name_start = out.size();
        t.name_length = int(name.size());
        if (options.format == Tags_Format::Ctags) {
            t.text_start = out.size();
            out += name;
            out += '\t';
            out += tags.written_path;
            out += '\t';
            out += number;
            out += QByteArrayView(";\"\tkind:");
            out += kind;
            out += QByteArrayView("\tline:");
            out += number;
            if (!d.scope.isEmpty()) {
                out += QByteArrayView("\tscope:module:");
                out += encode(field_escaped(d.scope));
            }
            if (!d.access.isEmpty()) {
                out += QByteArrayView("\taccess:");
                out += d.access.toLatin1();
            }
            if (!d.signature.isEmpty()) {
                out += QByteArrayView("\tsignature:");
                out += encode(field_escaped(d.signature));
            }
            out += '\n';
        } else {
            // Sorted by the name's bytes as the ctags lines are; they are
            // kept in front of the line.
            out += name;
            t.text_start = out.size();
            out += QByteArrayView("{\"_type\": \"tag\", \"name\": ");
            out += encode(json_escaped(d.name));
            out += QByteArrayView(", \"path\": ");
            out += json_path;
            out += QByteArrayView(", \"line\": ");
            out += number;
            out += QByteArrayView(", \"kind\": \"");
            out += kind;
            out += '"';
            if (!d.scope.isEmpty()) {
                out += QByteArrayView(", \"scope\": ");
                out += encode(json_escaped(d.scope));
                out += QByteArrayView(", \"scopeKind\": \"module\"");
            }
            if (!d.access.isEmpty()) {
                out += QByteArrayView(", \"access\": \"");
                out += d.access.toLatin1();
                out += '"';
            }
            if (!d.signature.isEmpty()) {
                out += QByteArrayView(", \"signature\": ");
                out += encode(json_escaped(d.signature));
            }
            out += QByteArrayView("}\n");
        }
        t.text_length = int(out.size() - t.text_start);
        tags.lines.push_back(t);
    }
    out.squeeze();
    return tags;
}

QByteArray tags_file_bytes(const QList<File_Tags> &files, const Tags_Options &options,
                           QStringList *problems)
{
    struct Entry {
        QByteArrayView name;
        qsizetype file;
        const Tag_Line *line;
    };
    std::vector<Entry> entries;
    QSet<QString> seen;
    qsizetype total = 0;
    for (qsizetype f = 0; f < files.size(); ++f) {
        const File_Tags &file = files[f];
        if (seen.contains(file.path))
            continue;
        seen.insert(file.path);
        if (!file.problem.isEmpty()) {
            if (problems)
                problems->append(file.problem);
            continue;
        }
        for (const Tag_Line &t : file.lines) {
            entries.push_back({QByteArrayView(file.bytes).sliced(t.name_start, t.name_length),
                               f, &t});
            total += t.text_length;
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        if (const int c = a.name.compare(b.name); c != 0)
            return c < 0;
        if (a.file != b.file) {
            if (const int c = files[a.file].written_path.compare(files[b.file].written_path);
                c != 0)
                return c < 0;
        }
        return a.line->line < b.line->line;
    });

    QByteArray out;
    if (options.format == Tags_Format::Ctags)
        ctags_header(out, options);
    out.reserve(out.size() + total);
    for (const Entry &e : entries)
        out += QByteArrayView(files[e.file].bytes).sliced(e.line->text_start, e.line->text_length);
    return out;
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
