// A file's decoded lines as one text and a table of where each line starts:
// four bytes a line beside its characters, where a list of strings costs 24
// bytes and an allocation a line (a language server keeps every line of a
// workspace). QtCore only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace mokuji {

class Line_Table;
struct Code_Page_Table;

// One line of a table, as a reader holds it while it reads it: a view of the
// table's text, or its own copy when the table keeps the line otherwise. A
// view of a temporary one would outlive its text, so none is given: name
// it (`const Line_Text text = lines[k];`) and view that.
class Line_Text {
public:
    Line_Text(const Line_Text &) = delete;
    Line_Text &operator=(const Line_Text &) = delete;

    operator QStringView() const & { return view_; } // NOLINT(google-explicit-constructor)
    operator QStringView() const && = delete;
    QStringView view() const & { return view_; }
    QStringView view() const && = delete;

    qsizetype size() const { return view_.size(); }
    bool isEmpty() const { return view_.isEmpty(); }
    QChar operator[](qsizetype i) const { return view_[i]; }
    QString toString() const { return view_.toString(); }
    // QStringView's own, as a reader uses them: views of a named one only.
    template <typename... A> QStringView mid(A... a) const & { return view_.mid(a...); }
    template <typename... A> QStringView mid(A... a) const && = delete;
    template <typename... A> QStringView sliced(A... a) const & { return view_.sliced(a...); }
    template <typename... A> QStringView sliced(A... a) const && = delete;
    QStringView trimmed() const & { return view_.trimmed(); }
    QStringView trimmed() const && = delete;
    template <typename... A> bool contains(A &&...a) const
    {
        return view_.contains(std::forward<A>(a)...);
    }
    template <typename... A> bool startsWith(A &&...a) const
    {
        return view_.startsWith(std::forward<A>(a)...);
    }
    template <typename... A> bool endsWith(A &&...a) const
    {
        return view_.endsWith(std::forward<A>(a)...);
    }
    template <typename... A> qsizetype indexOf(A &&...a) const
    {
        return view_.indexOf(std::forward<A>(a)...);
    }
    friend bool operator==(const Line_Text &a, QStringView b) { return a.view_ == b; }

private:
    friend class Line_Table;
    explicit Line_Text(QStringView view) : view_(view) {}
    // Decodes a line kept as its file's bytes into its own buffer.
    Line_Text(const Code_Page_Table &table, QByteArrayView bytes);

    QStringView view_;
    QVarLengthArray<char16_t, 240> own_;
};

// Copies share the text. Lines are handed out as Line_Text: keep the table,
// or a copy of it, while one is read, and make a QString of whatever is kept
// longer.
class Line_Table {
public:
    Line_Table() = default;
    // The lines copied into one text: a list made in memory (a test's, an
    // edited file's).
    Line_Table(const QStringList &lines); // NOLINT(google-explicit-constructor)

    // The lines of a file's text, split at CR LF, a lone CR or a lone LF as
    // split_text_lines() splits it; the line ends are taken out of the text
    // where it lies, so no second copy of it is made.
    static Line_Table of_text(QString text);
    // The lines of a file's bytes in its code page, as decode_lines() gives
    // them (TABs kept). Where the page's table decodes every line on its
    // own, the bytes are kept and a line is decoded each time it is read: a
    // source is nearly all ASCII, one byte a character where the text takes
    // two.
    static Line_Table of_bytes(QByteArray bytes, int code_page);
    // The same lines with their text held decoded, for a reader that keeps
    // views of many lines of one file (text_view()).
    Line_Table decoded() const;

    qsizetype size() const { return d_ ? qsizetype(d_->starts.size()) - 1 : 0; }
    bool isEmpty() const { return size() == 0; }
    // Line k, 0 <= k < size(); lines[0] is line 1.
    Line_Text operator[](qsizetype k) const
    {
        Q_ASSERT(k >= 0 && k < size());
        const quint32 start = d_->starts[size_t(k)];
        const quint32 length = d_->starts[size_t(k) + 1] - start;
        if (d_->table)
            return Line_Text(*d_->table, QByteArrayView(d_->bytes).sliced(start, length));
        return Line_Text(QStringView(d_->text).sliced(start, length));
    }
    Line_Text at(qsizetype k) const { return (*this)[k]; }
    // Line k, or an empty line outside the table.
    Line_Text value(qsizetype k) const
    {
        return k >= 0 && k < size() ? (*this)[k] : Line_Text(QStringView());
    }
    Line_Text first() const { return (*this)[0]; }
    Line_Text last() const { return (*this)[size() - 1]; }
    // A look at a line before it is decoded, for a search of every line for
    // one ASCII name without regard to case: false only where line k can
    // neither hold the name nor end in a continuation " _". Only for code
    // page 932, where no other character reads as an ASCII letter; any
    // other table gives true.
    struct Name_Filter {
        QByteArray lower; // the name's bytes in lower case; empty: no filter
    };
    Name_Filter name_filter(QStringView name) const;
    bool may_hold(qsizetype k, const Name_Filter &filter) const;

    // Line k as a string of its own (empty outside the table).
    QString string(qsizetype k) const { return value(k).toString(); }
    // Line k, 0 <= k < size(), as a view that lasts as long as the table,
    // of a table whose text is held decoded (decoded()).
    QStringView text_view(qsizetype k) const
    {
        Q_ASSERT(k >= 0 && k < size() && !d_->table);
        const quint32 start = d_->starts[size_t(k)];
        return QStringView(d_->text).sliced(start, d_->starts[size_t(k) + 1] - start);
    }

    QStringList to_list() const;

    // The same lines; one pointer compared when both share one text.
    friend bool operator==(const Line_Table &a, const Line_Table &b);
    friend bool operator!=(const Line_Table &a, const Line_Table &b) { return !(a == b); }
    // Whether both are copies of one table.
    bool shares_text_with(const Line_Table &other) const { return d_ && d_ == other.d_; }

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Line_Text;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Line_Text;

        const_iterator() = default;
        const_iterator(const Line_Table *table, qsizetype k) : table_(table), k_(k) {}
        Line_Text operator*() const { return (*table_)[k_]; }
        const_iterator &operator++()
        {
            ++k_;
            return *this;
        }
        const_iterator &operator--()
        {
            --k_;
            return *this;
        }
        const_iterator &operator+=(qsizetype n)
        {
            k_ += n;
            return *this;
        }
        friend const_iterator operator+(const_iterator i, qsizetype n) { return i += n; }
        friend qsizetype operator-(const_iterator a, const_iterator b) { return a.k_ - b.k_; }
        friend bool operator==(const_iterator a, const_iterator b) { return a.k_ == b.k_; }
        friend bool operator!=(const_iterator a, const_iterator b) { return a.k_ != b.k_; }

    private:
        const Line_Table *table_ = nullptr;
        qsizetype k_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Data {
        QString text; // the lines one after another, no line ends
        // Or their bytes, with the table that decodes them.
        QByteArray bytes;
        const Code_Page_Table *table = nullptr;
        int code_page = 0;
        std::vector<quint32> starts; // where each line starts, and where the text ends
    };
    std::shared_ptr<const Data> d_;
};

} // namespace mokuji
