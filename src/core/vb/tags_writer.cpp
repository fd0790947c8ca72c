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

struct Entry {
    QByteArray name;
    qsizetype file;       // index into the written paths
    const Definition *def;
};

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

QByteArray tags_file_bytes(const QList<Source_File> &files, const QString &output_folder,
                           const Tags_Options &options, QStringList *problems)
{
    const Output_Encoder encode(options);
    const QDir base(output_folder);
    QList<QByteArray> paths;
    QList<QByteArray> json_paths;
    QList<Entry> entries;
    QSet<QString> seen;
    for (const Source_File &file : files) {
        if (seen.contains(file.path))
            continue;
        seen.insert(file.path);
        const QString relative = base.relativeFilePath(file.path);
        const bool breaks_line = relative.contains(QLatin1Char('\t'))
            || relative.contains(QLatin1Char('\n')) || relative.contains(QLatin1Char('\r'));
        if (breaks_line || !encode.holds(relative, options.code_page)) {
            if (problems)
                problems->append(breaks_line
                    ? QStringLiteral("%1 の名前はタグファイルに書けません。").arg(file.path)
                    : QStringLiteral("%1 の名前はコードページ %2 で書けません。")
                          .arg(file.path).arg(options.code_page));
            continue;
        }
        paths.append(encode(relative));
        if (options.format == Tags_Format::Json)
            json_paths.append(encode(json_escaped(relative)));
        for (const Definition &d : file.definitions) {
            if (writable_name(d.name))
                entries.append({encode(d.name), paths.size() - 1, &d});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        if (const int c = a.name.compare(b.name); c != 0)
            return c < 0;
        if (a.file != b.file) {
            if (const int c = paths[a.file].compare(paths[b.file]); c != 0)
                return c < 0;
        }
        return a.def->line < b.def->line;
    });

    QByteArray out;
    out.reserve(entries.size() * 96 + 1024);
    if (options.format == Tags_Format::Ctags) {
        ctags_header(out, options);
        for (const Entry &e : entries) {
            const Definition &d = *e.def;
            const QByteArray line = QByteArray::number(d.line);
            out += e.name;
            out += '\t';
            out += paths[e.file];
            out += '\t';
            out += line;
            out += ";\"\tkind:";
            out += kind_name(d.kind).toLatin1();
            out += "\tline:";
            out += line;
            if (!d.scope.isEmpty()) {
                out += "\tscope:module:";
                out += encode(field_escaped(d.scope));
            }
            if (!d.access.isEmpty()) {
                out += "\taccess:";
                out += d.access.toLatin1();
            }
            if (!d.signature.isEmpty()) {
                out += "\tsignature:";
                out += encode(field_escaped(d.signature));
            }
            out += '\n';
        }
        return out;
    }
    for (const Entry &e : entries) {
        const Definition &d = *e.def;
        out += "{\"_type\": \"tag\", \"name\": ";
        out += encode(json_escaped(d.name));
        out += ", \"path\": ";
        out += json_paths[e.file];
        out += ", \"line\": ";
        out += QByteArray::number(d.line);
        out += ", \"kind\": \"";
        out += kind_name(d.kind).toLatin1();
        out += '"';
        if (!d.scope.isEmpty()) {
            out += ", \"scope\": ";
            out += encode(json_escaped(d.scope));
            out += ", \"scopeKind\": \"module\"";
        }
        if (!d.access.isEmpty()) {
            out += ", \"access\": \"";
            out += d.access.toLatin1();
            out += '"';
        }
        if (!d.signature.isEmpty()) {
            out += ", \"signature\": ";
            out += encode(json_escaped(d.signature));
        }
        out += "}\n";
    }
    return out;
}

} // namespace mokuji
