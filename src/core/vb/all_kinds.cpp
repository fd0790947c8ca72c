#include "core/vb/all_kinds.h"

#include "core/vb/definitions.h"
#include "core/vb/lexer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace mokuji {

namespace {

// As the definitions parser joins them: VB allows no more.
constexpr int max_continuations = 24;

enum End_Word { End_Sub, End_Function, End_Property, No_End };

End_Word end_word_of(Definition_Kind kind)
{
    switch (kind) {
    case Definition_Kind::Sub: return End_Sub;
    case Definition_Kind::Function: return End_Function;
    case Definition_Kind::Property: return End_Property;
    default: return No_End;
    }
}

bool is_listed(Definition_Kind kind)
{
    return end_word_of(kind) != No_End || kind == Definition_Kind::Declare
           || kind == Definition_Kind::Event;
}

QStringView trimmed_left(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && is_blank(s[i]))
        ++i;
    return s.sliced(i);
}

// `keyword` and a blank, or the end of the text, at its start.
bool starts_with_word(QStringView s, QLatin1String keyword)
{
    return s.startsWith(keyword, Qt::CaseInsensitive)
           && (s.size() == keyword.size() || !is_name_char(s[keyword.size()]));
}

// Which End line the line is, as the language server folds them: "End Sub",
// "End Function" or "End Property" as its first words, blanks before them.
End_Word end_line(QStringView line)
{
    const QStringView t = trimmed_left(line);
    // Nearly every line fails on its first letter.
    if (t.isEmpty() || (t[0] != u'E' && t[0] != u'e') || t.size() < 4 || !is_blank(t[3])
        || !t.startsWith(QLatin1String("End"), Qt::CaseInsensitive))
        return No_End;
    const QStringView rest = trimmed_left(t.sliced(4));
    const std::array<QLatin1String, 3> words = {QLatin1String("Sub"), QLatin1String("Function"),
                                                QLatin1String("Property")};
    for (int w = 0; w < 3; ++w) {
        if (starts_with_word(rest, words[std::size_t(w)]))
            return End_Word(w);
    }
    return No_End;
}

bool is_attribute(QStringView line)
{
    const QStringView t = trimmed_left(line);
    return t.size() > 9 && is_blank(t[9]) && starts_with_word(t, QLatin1String("Attribute"));
}

bool is_vb_name(QStringView line)
{
    return is_attribute(line)
           && starts_with_word(trimmed_left(trimmed_left(line).sliced(10)),
                               QLatin1String("VB_Name"));
}

// The first line after the Attribute VB_Name line and the Attribute lines
// that follow it; line 1 in a file without one.
qsizetype after_attributes(const Source_Lines &lines)
{
    const qsizetype n = lines.size();
    qsizetype j = 1;
    while (j < n && !is_vb_name(lines.raw(j)))
        ++j;
    if (j >= n)
        return 1;
    while (j < n && is_attribute(lines.raw(j)))
        ++j;
    return j;
}

} // namespace

All_Kinds_Index index_all_kinds(QString text, const QString &name)
{
    // The defined index refuses a file too long and finds "Option Explicit"
    // as the defined list does.
    Source_Text_Index defined = index_source_text(std::move(text), name);
    All_Kinds_Index index{std::move(defined.lines), {}, {}};
    const Source_Lines &lines = index.lines;
    const qsizetype n = lines.size();

    QList<QStringView> views;
    views.reserve(n);
    for (qsizetype j = 1; j < n; ++j)
        views.append(lines.raw(j));
    const QList<Definition> found = find_definitions(views);

    // Each procedure's end is the first End line of its kind after it: the
    // End lines by kind, found in one pass.
    std::array<std::vector<qint32>, 3> ends;
    for (qsizetype j = 1; j < n; ++j) {
        const End_Word w = end_line(lines.raw(j));
        if (w != No_End)
            ends[std::size_t(w)].push_back(qint32(j));
    }

    const auto option =
        std::find_if(defined.entries.cbegin(), defined.entries.cend(),
                     [](const Source_Entry &e) { return e.kind == Entry_Kind::General; });
    qsizetype general = option != defined.entries.cend() ? option->line : after_attributes(lines);
    if (general >= n)
        general = -1;
    // The declarations run to the first procedure after them.
    qsizetype general_end = n;
    for (const Definition &d : found) {
        if (end_word_of(d.kind) != No_End && d.line > general) {
            general_end = d.line;
            break;
        }
    }

    const auto add = [&](qsizetype line, bool declarations, const Body_Range &body) {
        QString head = lines[line];
        QString shown = declarations ? QStringLiteral("General Declarations") : head;
        index.entries.append({int(line), declarations ? Entry_Kind::General : Entry_Kind::None,
                              std::move(head), std::move(shown)});
        index.bodies.append(body);
    };
    const auto add_general = [&] { add(general, true, {general, general_end - general, true}); };
    bool general_placed = general < 0;
    for (const Definition &d : found) {
        if (!is_listed(d.kind))
            continue;
        const End_Word word = end_word_of(d.kind);
        if (!general_placed && d.line >= general) {
            // A procedure at that line leaves no declarations to show.
            if (d.line > general || word == No_End)
                add_general();
            general_placed = true;
        }
        Body_Range body{d.line, 1, true};
        if (word != No_End) {
            const std::vector<qint32> &of_kind = ends[std::size_t(word)];
            const auto end = std::upper_bound(of_kind.begin(), of_kind.end(), d.line);
            if (end != of_kind.end())
                body.count = *end - d.line + 1;
            else
                body = {d.line, n - d.line, false};
        } else {
            qsizetype last = d.line;
            for (int k = 0; k < max_continuations && last + 1 < n
                            && Lexer::continued_length(lines.raw(last)) >= 0;
                 ++k)
                ++last;
            body.count = last - d.line + 1;
        }
        add(d.line, false, body);
    }
    if (!general_placed)
        add_general();
    return index;
}

} // namespace mokuji
