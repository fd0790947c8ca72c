// Fuzz target: the reference search. The lines that use a name are those a
// plain reading finds it on, token by token with one regular expression:
// a name is a run of name characters that does not begin with a digit and
// stands outside comments (' and a Rem that begins a statement: at the
// line's start, after ':' or after a leading line number), string literals
// ("" inside), date literals (#...#, with a digit, colons between digits,
// not after a name character) and numbers (a run that begins with a digit,
// &H, &O or & and a digit, its fraction and exponent sign); a comment that
// ends with " _" goes on over the next line. Every name of the text is
// searched for. Skipping to the colons and comments finds those that
// reading token by token finds.
#include "fuzz_support.h"

#include "core/text/code_page.h"
#include "core/vb/lexer.h"
#include "core/vb/project_index.h"

#include <QRegularExpression>
#include <QSet>

using namespace mokuji;

namespace {

struct Plain_Line {
    QStringList names;
    bool comment_continues = false;
};

const QString name_char = QStringLiteral("(?:[A-Za-z0-9_]|[^\\x{00}-\\x{9F}\\p{Z}\\x{FFFD}])");

const QRegularExpression &token_pattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\G(?:"
                       "(?<blank>[ \\t]+)"
                       "|(?<comment>'[\\s\\S]*)"
                       "|(?<string>\"(?:[^\"]|\"\")*(?:\"|\\z))"
                       "|(?<colon>:(?!=))"
                       "|(?<number>(?:(?<!N)&[HhOo0-9]N*)"
                       "|(?:[0-9]N*(?:\\.[0-9]N*)?(?:(?<=[EeDd])[+-][0-9]N*)?))"
                       "|(?<date>(?<!N)#(?=[^#]*[0-9])(?:[A-Za-z0-9 \\t/.,-]|(?<=[0-9]):)*#)"
                       "|(?<name>N+)"
                       "|(?<other>[\\s\\S]))")
            .replace(QLatin1String("N"), name_char),
        QRegularExpression::DontCaptureOption);
    return pattern;
}

Plain_Line plain_reading(const QString &line, bool in_comment)
{
    static const QRegularExpression continued(QStringLiteral("(?:^|[ \\t])_[ \\t]*\\z"));
    Plain_Line out;
    if (in_comment) {
        out.comment_continues = continued.match(line).hasMatch();
        return out;
    }
    bool statement_start = true;
    bool first = true;
    qsizetype at = 0;
    while (at < line.size()) {
        const QRegularExpressionMatch m = token_pattern().match(line, at);
        FUZZ_CHECK(m.hasMatch() && m.capturedLength() > 0);
        at = m.capturedEnd();
        if (m.capturedLength(QStringLiteral("blank")) > 0)
            continue;
        const bool start = statement_start;
        const bool first_token = first;
        first = false;
        statement_start = false;
        if (m.capturedLength(QStringLiteral("comment")) > 0) {
            out.comment_continues = continued.match(line).hasMatch();
            return out;
        }
        if (m.capturedLength(QStringLiteral("colon")) > 0) {
            statement_start = true;
        } else if (m.capturedLength(QStringLiteral("number")) > 0) {
            statement_start = start && first_token && line[m.capturedStart()] != u'&';
        } else if (m.capturedLength(QStringLiteral("name")) > 0) {
            const QString name = m.captured(QStringLiteral("name"));
            if (name == QLatin1String("_"))
                continue;
            if (start && name.compare(QLatin1String("rem"), Qt::CaseInsensitive) == 0) {
                out.comment_continues = continued.match(line).hasMatch();
                return out;
            }
            out.names.append(name);
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    const int code_page = fuzz::code_page_from(data[0]);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QStringList lines;
    for (const QByteArray &line : fuzz::reference_split(bytes))
        lines.append(decode_ansi(line, code_page));

    for (const QString &line : lines) {
        QList<qsizetype> by_token, by_break;
        Lexer all(line);
        Lexer breaks(line);
        Token token;
        while (all.next(token)) {
            if (token.kind == Token_Kind::Colon || token.kind == Token_Kind::Comment)
                by_token << token.start;
        }
        while (breaks.next_break(token))
            by_break << token.start;
        FUZZ_CHECK(by_token == by_break);
    }

    QList<Plain_Line> plain;
    QSet<QString> names;
    bool in_comment = false;
    for (const QString &line : lines) {
        plain.append(plain_reading(line, in_comment));
        in_comment = plain.last().comment_continues;
        for (const QString &name : plain.last().names)
            names.insert(name);
    }
    for (const QString &name : names) {
        QList<int> expected;
        for (int j = 0; j < int(plain.size()); ++j) {
            for (const QString &used : plain[j].names) {
                if (used.compare(name, Qt::CaseInsensitive) == 0) {
                    expected.append(j + 1);
                    break;
                }
            }
        }
        FUZZ_CHECK(lines_using(lines, name) == expected);
    }
    return 0;
}
