#include "core/text/line_table.h"

namespace mokuji {

Line_Table::Line_Table(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    auto d = std::make_shared<Data>();
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size();
    d->text.reserve(size);
    d->starts.reserve(size_t(lines.size()) + 1);
    for (const QString &line : lines) {
        d->starts.push_back(quint32(d->text.size()));
        d->text.append(line);
    }
    d->starts.push_back(quint32(d->text.size()));
    d_ = std::move(d);
}

Line_Table Line_Table::of_text(QString text)
{
    Line_Table table;
    if (text.isEmpty())
        return table;
    // A file is read only up to a size far below 4 Gi characters.
    Q_ASSERT(text.size() < qsizetype(UINT32_MAX));
    auto d = std::make_shared<Data>();
    QChar *data = text.data();
    const qsizetype n = text.size();
    qsizetype lines = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] == u'\n' || (data[i] == u'\r' && (i + 1 == n || data[i + 1] != u'\n')))
            ++lines;
    }
    d->starts.reserve(size_t(lines) + 2);
    // Each line moved down over the line ends before it.
    qsizetype kept = 0;
    qsizetype start = 0;
    d->starts.push_back(0);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = data[i].unicode();
        if (ch != '\r' && ch != '\n') {
            data[kept++] = data[i];
            continue;
        }
        if (ch == '\r' && i + 1 < n && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
        d->starts.push_back(quint32(kept));
    }
    // No empty line after a final line end.
    if (start < n)
        d->starts.push_back(quint32(kept));
    text.resize(kept);
    text.squeeze();
    d->text = std::move(text);
    table.d_ = std::move(d);
    return table;
}

QStringList Line_Table::to_list() const
{
    QStringList out;
    out.reserve(size());
    for (const Line_Text &line : *this)
        out.append(line.toString());
    return out;
}

bool operator==(const Line_Table &a, const Line_Table &b)
{
    if (a.d_ == b.d_)
        return true;
    if (a.size() != b.size())
        return false;
    if (a.size() == 0)
        return true;
    return a.d_->starts == b.d_->starts && a.d_->text == b.d_->text;
}

} // namespace mokuji
