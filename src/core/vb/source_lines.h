// A source file's lines as one decoded text and a table of where each line
// is: nothing is copied per line until a line is taken out, with its TABs
// expanded then. Copies share the text, so a copy stays whole when the one
// it was made from is read again or dropped.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

class QDebug;

namespace mokuji {

class Source_Lines {
public:
    // No lines, not even the empty slot 0.
    Source_Lines() = default;

    // The lines of `text`, split at CR LF, a lone CR or a lone LF (no empty
    // line after a final line end), after an empty slot 0: slot j holds line j.
    explicit Source_Lines(QString text);

    qsizetype size() const { return data_ ? qsizetype(data_->spans.size()) : 0; }
    bool isEmpty() const { return size() == 0; }

    // Slot j with each TAB removed and four blanks in front of the line for
    // each, as Tab_Expand does.
    QString operator[](qsizetype j) const;
    QString value(qsizetype j) const { return j >= 0 && j < size() ? (*this)[j] : QString(); }

    // Slot j as decoded, TABs kept.
    QStringView raw(qsizetype j) const
    {
        const Span &span = data_->spans[size_t(j)];
        return QStringView(data_->text).sliced(span.start, span.length);
    }
    bool has_tabs(qsizetype j) const { return data_->spans[size_t(j)].tabs; }

    // Whether slot j, its TABs expanded, is `line`.
    bool equals(qsizetype j, QStringView line) const;

    // The slots that can open a procedure or the declarations or end a
    // procedure, in order: the lines without TABs whose first character is
    // one of O, P, F and E. Any other line, expanded, starts otherwise.
    const std::vector<qint32> &marked() const;
    static bool can_be_marked(QStringView line);

    // Every slot expanded.
    QStringList to_list() const;

    // Whether both are copies of one reading.
    bool same_text(const Source_Lines &other) const { return data_ == other.data_; }

private:
    struct Span {
        qint32 start = 0;
        qint32 length = 0;
        bool tabs = false;
    };

    struct Data {
        QString text;
        std::vector<Span> spans;
        std::vector<qint32> marked;
        void add(qsizetype start, qsizetype end, bool tabs);
    };

    std::shared_ptr<const Data> data_;
};

bool operator==(const Source_Lines &a, const Source_Lines &b);
bool operator==(const Source_Lines &a, const QStringList &b);
inline bool operator!=(const Source_Lines &a, const Source_Lines &b)
{
    return !(a == b);
}

// Whether `line` starts with, or is, the ASCII `text`; inline, for the
// tests made on every line of a file (Qt's own make a call each).
inline bool starts_with_ascii(QStringView line, QLatin1String text)
{
    if (line.size() < text.size())
        return false;
    const char16_t *chars = line.utf16();
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (chars[k] != char16_t(uchar(text.data()[k])))
            return false;
    }
    return true;
}
inline bool is_ascii(QStringView line, QLatin1String text)
{
    return line.size() == text.size() && starts_with_ascii(line, text);
}

// For test failures: the lines as a QStringList shows them.
QDebug operator<<(QDebug debug, const Source_Lines &lines);

} // namespace mokuji
