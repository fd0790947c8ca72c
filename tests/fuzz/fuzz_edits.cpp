// Fuzz target: the language server's drafts under a client's edits. The
// input is a sequence of didOpen and didChange messages (ranges, whole
// texts, several changes at once, stale versions, positions past a line's
// end, past the last line, inside a character or below zero) over Japanese
// text that CP932 holds, surrogate pairs and unpaired surrogates, in the
// UTF-16 or the UTF-8 position encoding. Each message goes through JSON text
// as a client writes it into the server's drafts; after each, the draft must
// be what a plain copy of the text, edited by the rules written out again
// here, holds.
#include "fuzz_support.h"

#include "apps/mokuji-lsp/drafts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <vector>

using namespace mokuji;

namespace {

// The input, a byte at a time; zeros once it is used up.
class Bytes {
public:
    Bytes(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    unsigned next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

QString piece(unsigned n)
{
    static const QString pieces[] = {
        QStringLiteral("a"),    QStringLiteral("Sub "),
        QStringLiteral("売上"),
        QStringLiteral("ｱｲｳ"),  // half-width katakana: one CP932 byte each
        QStringLiteral("表示"), // 表 is 0x95 0x5C in CP932: a backslash as its trail byte
        QStringLiteral("①ー"),  QStringLiteral("\r\n"),
        QStringLiteral("\n"),   QStringLiteral("\r"),
        QStringLiteral("𠮷"), // a surrogate pair
        QStringLiteral("😀"),
        QString(QChar(0xD800)), // unpaired
        QString(QChar(0xDC00)), QStringLiteral("\t'"),
        QStringLiteral("é"),    QString(),
    };
    return pieces[n % (sizeof pieces / sizeof pieces[0])];
}

QString text_from(Bytes &in)
{
    QString text;
    for (unsigned n = in.next() % 12; n > 0; --n)
        text += piece(in.next());
    return text;
}

// ---- the reference: the rules, plainly ----

// Where each line starts and ends (before its line end), by UTF-16 offset.
struct Line {
    qsizetype start;
    qsizetype end;
};

std::vector<Line> lines_of(const QString &text)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.push_back({start, i});
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.push_back({start, text.size()});
    return lines;
}

// The position (in the encoding's units) before each UTF-16 unit of a line,
// and after the last; -1 between the halves of a pair in UTF-8, where no
// byte offset falls.
std::vector<qint64> positions_of(QStringView line, lsp::Position_Encoding encoding)
{
    std::vector<qint64> at(size_t(line.size()) + 1, -1);
    at[0] = 0;
    for (qsizetype k = 0; k < line.size();) {
        const char16_t u = line[k].unicode();
        if (encoding == lsp::Position_Encoding::Utf16) {
            at[size_t(k + 1)] = at[size_t(k)] + 1;
            ++k;
            continue;
        }
        const bool pair = QChar::isHighSurrogate(u) && k + 1 < line.size()
                          && QChar::isLowSurrogate(line[k + 1].unicode());
        if (pair) {
            at[size_t(k + 2)] = at[size_t(k)] + 4;
            k += 2;
            continue;
        }
        // An unpaired surrogate is the one byte "?" the server writes for it.
        const qint64 width = QChar::isSurrogate(u) ? 1 : u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        at[size_t(k + 1)] = at[size_t(k)] + width;
        ++k;
    }
    return at;
}

// A position as the client sends it: a JSON number, maybe no whole one.
struct Spot {
    double line;
    double character;
};

std::optional<qsizetype> reference_offset(const QString &text, Spot spot,
                                          lsp::Position_Encoding encoding)
{
    if (spot.line < 0 || spot.character < 0 || spot.line != qint64(spot.line)
        || spot.character != qint64(spot.character))
        return std::nullopt;
    const std::vector<Line> lines = lines_of(text);
    if (spot.line >= double(lines.size()))
        return text.size();
    const Line line = lines[size_t(spot.line)];
    const std::vector<qint64> at =
        positions_of(QStringView(text).sliced(line.start, line.end - line.start), encoding);
    if (spot.character >= double(at.back()))
        return line.end;
    for (size_t k = 0; k < at.size(); ++k) {
        if (at[k] == qint64(spot.character))
            return line.start + qsizetype(k);
    }
    return std::nullopt;
}

struct Change {
    bool whole = false;
    Spot from{0, 0};
    Spot to{0, 0};
    QString text;
};

struct Reference {
    QString text;
    qint64 version = 0;
    bool dropped = false;

    // Whether this message drops the draft.
    bool change(qint64 v, const std::vector<Change> &changes, lsp::Position_Encoding encoding)
    {
        const bool stale = v < version;
        if (dropped) {
            size_t last_whole = changes.size();
            for (size_t i = 0; i < changes.size(); ++i) {
                if (changes[i].whole)
                    last_whole = i;
            }
            if (last_whole == changes.size() || stale)
                return false;
            QString t;
            if (apply(t, changes, last_whole, encoding)) {
                text = t;
                dropped = false;
                version = v;
            }
            return false;
        }
        QString t = text;
        if (!stale && apply(t, changes, 0, encoding)) {
            text = t;
            version = v;
            return false;
        }
        dropped = true;
        if (!stale)
            version = v;
        return true;
    }

    static bool apply(QString &t, const std::vector<Change> &changes, size_t first,
                      lsp::Position_Encoding encoding)
    {
        for (size_t i = first; i < changes.size(); ++i) {
            const Change &c = changes[i];
            if (c.whole) {
                t = c.text;
                continue;
            }
            const std::optional<qsizetype> from = reference_offset(t, c.from, encoding);
            const std::optional<qsizetype> to = reference_offset(t, c.to, encoding);
            if (!from || !to || *to < *from)
                return false;
            t = t.left(*from) + c.text + t.mid(*to);
        }
        return true;
    }
};

// ---- the input's edits ----

// A number of lines or characters near what the text has: mostly inside,
// sometimes just past, now and then far past, below zero or no whole number.
double number_near(Bytes &in, qint64 size)
{
    const unsigned b = in.next();
    switch (b % 16) {
    case 0: return -1;
    case 1: return 1.5;
    case 2: return 1e15;
    default: return double(in.next() % std::max<qint64>(1, size + 3));
    }
}

Spot spot_in(Bytes &in, const QString &text, lsp::Position_Encoding encoding)
{
    const std::vector<Line> lines = lines_of(text);
    const double line = number_near(in, qint64(lines.size()));
    qint64 width = 4;
    if (line >= 0 && line < double(lines.size()) && line == qint64(line)) {
        const Line l = lines[size_t(line)];
        width = positions_of(QStringView(text).sliced(l.start, l.end - l.start), encoding).back();
    }
    return {line, number_near(in, width)};
}

QJsonObject position_json(Spot spot)
{
    return {{QStringLiteral("line"), spot.line}, {QStringLiteral("character"), spot.character}};
}

QJsonObject json_of(const Change &c)
{
    QJsonObject o{{QStringLiteral("text"), c.text}};
    if (!c.whole)
        o.insert(QStringLiteral("range"),
                 QJsonObject{{QStringLiteral("start"), position_json(c.from)},
                             {QStringLiteral("end"), position_json(c.to)}});
    return o;
}

// Through JSON text and back, as the server receives it.
QJsonObject sent(const QJsonObject &params)
{
    QJsonParseError error;
    const QJsonDocument d =
        QJsonDocument::fromJson(QJsonDocument(params).toJson(QJsonDocument::Compact), &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError);
    return d.object();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Bytes in(data, size);
    const auto encoding =
        in.next() % 2 ? lsp::Position_Encoding::Utf8 : lsp::Position_Encoding::Utf16;
    const QString path = QStringLiteral("/fuzz/売上.bas");
    lsp::Drafts drafts;
    // Versions start above the older ones a message may give.
    qint64 version = 2;
    Reference reference{text_from(in), version, false};
    drafts.open(path, reference.text, reference.version);
    while (in.more()) {
        const unsigned op = in.next();
        if (op % 16 == 15) {
            // Opened again: the draft is the editor's text once more.
            reference = {text_from(in), ++version, false};
            drafts.open(path, reference.text, reference.version);
        } else {
            // A message of one change mostly, of up to four sometimes; its
            // version the next, or now and then an older one.
            const unsigned count = op % 8 == 7 ? 1 + in.next() % 4 : 1;
            const qint64 v = op % 16 == 14 ? version - 1 - qint64(in.next() % 2) : ++version;
            // Positions are picked on the text as each change finds it.
            QString text = reference.text;
            std::vector<Change> changes;
            QJsonArray json;
            for (unsigned i = 0; i < count; ++i) {
                Change c;
                c.whole = in.next() % 8 == 0;
                if (!c.whole) {
                    c.from = spot_in(in, text, encoding);
                    c.to = in.next() % 4 == 0
                               ? spot_in(in, text, encoding)
                               : Spot{c.from.line, c.from.character + double(in.next() % 5)};
                }
                c.text = text_from(in);
                changes.push_back(c);
                json.append(json_of(c));
                Reference::apply(text, {c}, 0, encoding);
            }
            const QJsonObject params =
                sent({{QStringLiteral("version"), double(v)}, {QStringLiteral("changes"), json}});
            const bool dropped = reference.change(v, changes, encoding);
            const QString message =
                drafts.change(path, qint64(params.value(QLatin1String("version")).toDouble()),
                              params.value(QLatin1String("changes")).toArray(), encoding);
            // Only the message that drops the draft says so.
            FUZZ_CHECK(message.isEmpty() != dropped);
        }
        const QString *draft = drafts.text(path);
        FUZZ_CHECK((draft == nullptr) == reference.dropped);
        FUZZ_CHECK(!draft || *draft == reference.text);
    }
    return 0;
}
