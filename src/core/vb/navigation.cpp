/*
 * Answers an editor's questions about a place in VB source from plain lines, calling in the lexer
 * where comments and literals matter. The word under the cursor and its qualifier are what
 * resolve_definitions() narrows to index entries; the definition behind an entry then gives the
 * hover text and the block's end. Nothing is kept between calls. Cursor lines count from 0 but
 * Definition::line counts from 1, so the functions shift between the two.
 */
#include "core/vb/navigation.h"

#include "core/vb/lexer.h"

#include <QStringView>

namespace mokuji {

namespace {

// A name as the lexer reads it.
bool is_word_char(QChar c)
{
    return is_name_char(c);
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool is_continued(QStringView line)
{
    // Trimmed first, so blanks after the underscore do not matter. A blank must stand before it:
    // `total_` is a name, not a continuation.
    const QStringView t = line.trimmed();
    return t == QLatin1String("_") || t.endsWith(QLatin1String(" _"))
           || t.endsWith(QLatin1String("\t_"));
}

bool is_continued(const Line_Table &lines, qsizetype k)
{
    const Line_Text line = lines[k];
    return is_continued(line);
}

// Whether the first statement of `line` is "End <word>".
bool is_end_of(QStringView line, QLatin1String word)
{
    const QStringView t = QStringView(line).trimmed();
    // The size is tested before t[3] is read. A blank must follow "End", so `EndSub` fails while
    // `End Sub ' done` passes.
    if (!t.startsWith(QLatin1String("End"), Qt::CaseInsensitive) || t.size() < 4
        || !(t[3] == u' ' || t[3] == u'\t'))
        return false;
    const QStringView rest = t.sliced(4).trimmed();
    return rest.startsWith(word, Qt::CaseInsensitive)
           && (rest.size() == word.size() || !is_word_char(rest[word.size()]));
}

QLatin1String end_word(Definition_Kind kind)
{
    switch (kind) {
    case Definition_Kind::Sub: return QLatin1String("Sub");
    case Definition_Kind::Function: return QLatin1String("Function");
    case Definition_Kind::Property: return QLatin1String("Property");
    case Definition_Kind::Enum: return QLatin1String("Enum");
    case Definition_Kind::Type: return QLatin1String("Type");
    // An empty word tells definition_end_line() that the kind has no End line to look for.
    default: return QLatin1String();
    }
}

bool is_procedure(Definition_Kind kind)
{
    return kind == Definition_Kind::Sub || kind == Definition_Kind::Function
           || kind == Definition_Kind::Property;
}

} // namespace

Word_Span word_at(const Line_Table &lines, int line_index, qsizetype column)
{
    Word_Span span;
    if (line_index < 0 || line_index >= int(lines.size()))
        return span;
    const Line_Text line = lines[line_index];
    if (column < 0 || column > line.size())
        return span;
    // A comment can run on through " _", so go back to where the continued lines begin and replay
    // them. The name passed is empty because just the in_comment flag matters.
    int first = line_index;
    while (first > 0 && is_continued(lines, first - 1))
        --first;
    bool in_comment = false;
    for (int j = first; j < line_index; ++j) {
        const Line_Text before = lines[j];
        line_uses(before, QString(), &in_comment);
    }
    if (in_comment)
        return span;
    // Widened both ways, so a cursor just after the last letter still hits the word: in
    // `Count_Up`, columns 0 to 8 all give start 0 and end 8.
    qsizetype start = column;
    while (start > 0 && is_word_char(line[start - 1]))
        --start;
    qsizetype end = column;
    while (end < line.size() && is_word_char(line[end]))
        ++end;
    if (end == start)
        return span;
    // Only a word the scanner sees counts: not one in a comment or string.
    const QString word = line.mid(start, end - start).toString();
    // word_positions() scans the line as if no comment were open, which is why a carried comment
    // had to be ruled out above.
    if (!word_positions(line, word).contains(start))
        return span;
    // In `Module1.Count_Up` start is 8, q runs from 7 back to 0 and the qualifier is `Module1`.
    // Just the nearest name is taken: `A.B.C` on C gives B.
    if (start >= 2 && line[start - 1] == u'.') {
        qsizetype q = start - 1;
        while (q > 0 && is_word_char(line[q - 1]))
            --q;
        span.qualifier = line.mid(q, start - 1 - q).toString();
    }
    // `Call`, `Next` and the like name nothing of the project, even where an
    // Enum member is spelt so; after a "." the word is a member's name.
    if (span.qualifier.isEmpty() && is_vb_keyword(word))
        return Word_Span();
    span.text = word;
    span.start = start;
    return span;
}

QList<Project_Index::Entry> resolve_definitions(const Project_Index &index, int file,
                                                const QString &name, const QString &qualifier)
{
    QList<Project_Index::Entry> named;
    if (name.isEmpty())
        return named;
    // The entries are in name order: those of `name` are found by the filter
    // among the names that begin with it.
    for (int position : index.filter(name)) {
        const Project_Index::Entry &e = index.entries()[position];
        if (same(index.definition(e).name, name))
            named.append(e);
    }
    if (!qualifier.isEmpty()) {
        QList<Project_Index::Entry> own;
        for (const Project_Index::Entry &e : std::as_const(named)) {
            const Definition &d = index.definition(e);
            if (same(index.files()[e.file].module, qualifier) || same(d.parent, qualifier))
                own.append(e);
        }
        // A qualifier that matches no module or parent, such as a variable's name, is ignored
        // rather than emptying the list.
        if (!own.isEmpty())
            named = own;
    }
    QList<Project_Index::Entry> here, visible;
    for (const Project_Index::Entry &e : std::as_const(named)) {
        if (e.file == file)
            here.append(e);
        else if (index.definition(e).access != QLatin1String("private"))
            visible.append(e);
    }
    if (!here.isEmpty())
        return here;
    if (!visible.isEmpty())
        return visible;
    return named;
}

int definition_end_line(const Line_Table &lines, const Definition &definition)
{
    const int count = int(lines.size());
    const int first = definition.line;
    if (first < 1 || first > count)
        return first;
    const QLatin1String word = end_word(definition.kind);
    if (word.size() > 0) {
        for (int j = first; j < count; ++j) {
            const Line_Text text = lines[j];
            if (is_end_of(text, word))
                return j + 1;
        }
        return first;
    }
    int last = first;
    while (last < count && is_continued(lines, last - 1))
        ++last;
    return last;
}

QString header_text(const Line_Table &lines, const Definition &definition)
{
    QStringList parts;
    int j = definition.line - 1;
    while (j >= 0 && j < int(lines.size())) {
        QString part = lines[j].toString();
        part.replace(QLatin1Char('\t'), QLatin1Char(' '));
        // At most 25 lines are joined as continued; the next is added as it stands and ends the
        // loop, so the header cannot grow without limit.
        const bool more = is_continued(part) && int(parts.size()) < 25;
        if (more)
            part.chop(1);
        parts.append(part.trimmed());
        if (!more)
            break;
        ++j;
    }
    return parts.join(QLatin1Char(' '));
}

QString hover_text(const Source_File &file, const Definition &definition)
{
    QString where = file.module.isEmpty() ? QString() : file.module + QStringLiteral(" — ");
    return QStringLiteral("```vb\n%1\n```\n%2 — %3%4, line %5")
        .arg(header_text(file.lines, definition), shown_kind(definition), where, file.written)
        .arg(definition.line);
}

QList<Line_Span> procedure_spans(const Source_File &file)
{
    QList<Line_Span> out;
    for (const Definition &d : file.definitions) {
        if (is_procedure(d.kind))
            out.append({d.line, definition_end_line(file.lines, d)});
    }
    return out;
}

Source_File source_of_text(const QString &path, const QString &written, const QString &text)
{
    Source_File file;
    file.path = path;
    file.written = written;
    // Split as the reader splits a file's bytes.
    file.lines = Line_Table::of_text(text);
    file.identity = file_identity(path);
    file.definitions = find_definitions(file.lines);
    // The first definition's scope serves as the module name; the lines are asked when there is no
    // definition. folded_names is not set here: sort_entries() fills it once the file enters an
    // index.
    file.module =
        file.definitions.isEmpty() ? module_name(file.lines) : file.definitions.first().scope;
    return file;
}

} // namespace mokuji
