// The one-pass line decoder gives exactly what splitting into lines, then
// Ansi_Decoder and Tab_Expand line by line give, for every code page, and
// what decoding the whole file at once and splitting the text gives; the one
// reader of a file into its lines, and its failures.
#include "core/text/code_page.h"
#include "core/text/cp932_table.h"
#include "core/text/line_decoder.h"
#include "core/text/line_table.h"
#include "core/text/text_file.h"
#include "core/vb/source_indexer.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

using namespace mokuji;

namespace {

// Every Windows code page the program reads, and one no converter knows.
const int code_pages[] = {874,  932,  936,  949,  950,  1250, 1251, 1252,
                          1253, 1254, 1255, 1256, 1257, 1258, 99999};

const char *const line_ends[] = {"\r\n", "\r", "\n"};

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

QString code_points(const QString &text)
{
    QStringList out;
    for (QChar ch : text)
        out.append(QString::number(ch.unicode(), 16).rightJustified(4, QLatin1Char('0')));
    return out.join(QLatin1Char(' '));
}

// Every pair of bytes as a line, the line ends taking turns: lead bytes
// before every byte, before CR, LF and CR LF.
QByteArray every_pair()
{
    QByteArray file;
    int turn = 0;
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            file.append(char(first));
            file.append(char(second));
            file.append(line_ends[turn++ % 3]);
        }
    }
    return file;
}

// Every byte after text, before each line end and then at the end of the
// file, alone or after another line.
QList<QByteArray> every_byte_at_the_end()
{
    QList<QByteArray> files;
    for (int b = 0; b < 256; ++b) {
        QByteArray lines;
        for (const char *end : line_ends)
            lines += QByteArray("x") + char(b) + end + char(b) + end;
        files << lines + "x" + char(b) << QByteArray(1, char(b))
              << "\x81\x40" + QByteArray(1, char(b));
    }
    return files;
}

// Lines of random bytes, `ascii` percent of them printable ASCII, the rest
// control bytes, TABs and bytes from 0x80 up in about equal shares.
QByteArray random_lines(quint32 seed, int count, int ascii, int longest)
{
    QRandomGenerator random(seed);
    const char controls[] = {'\0', '\x01', '\x1a', '\x1b', '\x1c', '\x1f', '\x7f', '\t', '\t'};
    QByteArray file;
    for (int l = 0; l < count; ++l) {
        const int length = random.bounded(0, longest + 1);
        for (int k = 0; k < length; ++k) {
            const int pick = random.bounded(100);
            if (pick < ascii)
                file.append(char(random.bounded(0x20, 0x80)));
            else if (pick < ascii + (100 - ascii) / 5)
                file.append(controls[random.bounded(int(sizeof controls))]);
            else
                file.append(char(random.bounded(0x80, 0x100)));
        }
        if (l + 1 < count || random.bounded(2))
            file.append(line_ends[random.bounded(3)]);
    }
    return file;
}

QStringList reference_lines(const QByteArray &file, int code_page, Tabs tabs)
{
    Ansi_Decoder decoder(code_page);
    QStringList lines;
    for (const QByteArray &raw : split_lines(file)) {
        const QString line = decoder.decode(raw);
        lines.append(tabs == Tabs::Blanks_In_Front ? Tab_Expand(line) : line);
    }
    return lines;
}

// Compares line by line and names the bytes of the first line that differs.
bool same_lines(const QByteArray &file, int code_page, Tabs tabs)
{
    const QStringList expected = reference_lines(file, code_page, tabs);
    const QStringList actual = decode_lines(file, code_page, tabs);
    if (tabs == Tabs::Keep && Line_Table::of_bytes(file, code_page).to_list() != expected) {
        qWarning("code page %d: the lines kept as bytes differ", code_page);
        return false;
    }
    const QByteArrayList raw = split_lines(file);
    for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        if (actual[i] != expected[i]) {
            qWarning("code page %d, line %lld, bytes %s: got %s, expected %s", code_page,
                     qlonglong(i + 1), qPrintable(hex(raw[i])), qPrintable(code_points(actual[i])),
                     qPrintable(code_points(expected[i])));
            return false;
        }
    }
    if (actual.size() != expected.size()) {
        qWarning("code page %d: %lld lines, expected %lld", code_page, qlonglong(actual.size()),
                 qlonglong(expected.size()));
        return false;
    }
    return true;
}

} // namespace

class tst_line_decoder : public QObject {
    Q_OBJECT
private slots:
    // First, so no table is built yet.
    void few_lines_same_with_and_without_the_table();
    void same_as_line_by_line_data();
    void same_as_line_by_line();
    void lines_and_tabs_data();
    void lines_and_tabs();
    void same_as_the_whole_file_decoded();
    void reader_data();
    void reader();
    void text_in_pieces_data();
    void text_in_pieces();
    void lines_as_read_data();
    void lines_as_read();
#ifdef Q_OS_WIN
    void cp932_as_the_system_decodes();
    void cp932_written_table_as_the_system_decodes();
#endif
};

void tst_line_decoder::few_lines_same_with_and_without_the_table()
{
    QList<QByteArray> files = {QByteArray("\x93\xfa\x81\r\n\x81"), QByteArray("a\n\rb\r\n\t\x1a")};
    for (quint32 seed = 1; seed <= 4; ++seed)
        files.append(random_lines(seed, 200, 60, 40));
    for (const int code_page : {932, 1252}) {
        for (const QByteArray &file : files) {
            QVERIFY(file.size() <= 16 * 1024);
            QCOMPARE(decode_lines(file, code_page), reference_lines(file, code_page, Tabs::Keep));
        }
        // Past what the converter decodes alone: the table built.
        decode_lines(QByteArray(64 * 1024, 'a'), code_page);
        for (const QByteArray &file : files)
            QCOMPARE(decode_lines(file, code_page), reference_lines(file, code_page, Tabs::Keep));
    }
}

void tst_line_decoder::same_as_line_by_line_data()
{
    QTest::addColumn<int>("code_page");
    QTest::addColumn<int>("tabs");
    for (int code_page : code_pages) {
        QTest::addRow("%d, TABs kept", code_page) << code_page << int(Tabs::Keep);
        QTest::addRow("%d, TABs to blanks", code_page) << code_page << int(Tabs::Blanks_In_Front);
    }
}

void tst_line_decoder::same_as_line_by_line()
{
    QFETCH(int, code_page);
    QFETCH(int, tabs);
    const auto rule = Tabs(tabs);
    QVERIFY(same_lines(every_pair(), code_page, rule));
    for (const QByteArray &file : every_byte_at_the_end())
        QVERIFY(same_lines(file, code_page, rule));
    // Mostly bytes that need the table, then mostly ASCII in long runs.
    for (quint32 seed = 1; seed <= 8; ++seed) {
        const quint32 s = seed * 7919u + quint32(code_page);
        QVERIFY(same_lines(random_lines(s, 4000, 35, 48), code_page, rule));
        QVERIFY(same_lines(random_lines(s, 1000, 90, 160), code_page, rule));
    }
}

void tst_line_decoder::lines_and_tabs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QStringList>("lines");
    const int keep = int(Tabs::Keep);
    const int blanks = int(Tabs::Blanks_In_Front);
    QTest::newRow("empty file") << QByteArray() << keep << QStringList();
    QTest::newRow("one line end") << QByteArray("\r\n") << keep << QStringList{QString()};
    QTest::newRow("mixed ends") << QByteArray("a\r\nb\rc\nd") << keep
                                << QStringList{"a", "b", "c", "d"};
    QTest::newRow("LF CR is two ends")
        << QByteArray("a\n\rb\r\n") << keep << QStringList{"a", "", "b"};
    QTest::newRow("lead byte before CR LF")
        << QByteArray("\x93\xfa\x81\r\n\x81") << keep
        << QStringList{QStringLiteral("日\uFFFD"), QStringLiteral("\uFFFD")};
    QTest::newRow("TAB kept") << QByteArray("\tDim x\t' \x93\xfa") << keep
                              << QStringList{QStringLiteral("\tDim x\t' 日")};
    QTest::newRow("TABs to blanks in front")
        << QByteArray("\tDim x\t' \x93\xfa\r\n\t") << blanks
        << QStringList{QStringLiteral("        Dim x' 日"), QStringLiteral("    ")};
    QTest::newRow("TAB after a lead byte")
        << QByteArray("\x81\tA") << blanks << QStringList{QStringLiteral("    \uFFFDA")};
}

void tst_line_decoder::lines_and_tabs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, tabs);
    QFETCH(QStringList, lines);
    QCOMPARE(decode_lines(bytes, 932, Tabs(tabs)), lines);
    if (Tabs(tabs) == Tabs::Keep) {
        // The same lines as one text and a table of their starts.
        Text_Decoder decoder(932, bytes.size());
        decoder.append(bytes);
        const Line_Table table = Line_Table::of_text(decoder.take_text());
        QCOMPARE(table.to_list(), lines);
        QCOMPARE(table.size(), lines.size());
        QCOMPARE(table == Line_Table(lines), true);
        // Or kept as bytes, each line decoded as it is read.
        const Line_Table kept = Line_Table::of_bytes(bytes, 932);
        QCOMPARE(kept.to_list(), lines);
        QCOMPARE(kept.decoded().to_list(), lines);
        QCOMPARE(kept == table, true);
        QCOMPARE(kept.string(lines.size()), QString());
    }
}

// The lines of the whole file decoded in one call, split at CR LF, a lone
// CR or a lone LF.
QStringList whole_file_lines(const QByteArray &file, int code_page)
{
    const QString text = decode_ansi(file, code_page);
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') {
            line.append(text[i]);
            continue;
        }
        lines.append(line);
        line.clear();
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

void tst_line_decoder::same_as_the_whole_file_decoded()
{
    for (const int code_page : {932, 936, 949, 950, 1252}) {
        for (quint32 seed = 1; seed <= 4; ++seed) {
            const QByteArray file = random_lines(seed * 31u + quint32(code_page), 2000, 35, 48);
            QCOMPARE(decode_lines(file, code_page), whole_file_lines(file, code_page));
        }
    }
}

void tst_line_decoder::reader_data()
{
    QTest::addColumn<QByteArray>("bytes"); // written to "a.frm"; empty: made by `make`
    QTest::addColumn<QString>("make");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("failure"); // the message, the folder written as "%1"
    const int keep = int(Tabs::Keep);
    const int blanks = int(Tabs::Blanks_In_Front);
    QTest::newRow("line ends and code page")
        << QByteArray("Dim \x93\xfa\r\nx\ry\n") << "" << keep
        << QStringList{QStringLiteral("Dim 日"), "x", "y"} << "";
    QTest::newRow("TABs to blanks")
        << QByteArray("\tA\tB") << "" << blanks << QStringList{"        AB"} << "";
    QTest::newRow("empty file") << QByteArray() << "" << keep << QStringList() << "";
    QTest::newRow("missing") << QByteArray() << "none" << keep << QStringList()
                             << "%1/a.frm が見つかりません。";
    QTest::newRow("folder") << QByteArray() << "folder" << keep << QStringList()
                            << "%1/a.frm はフォルダです。";
    QTest::newRow("pipe") << QByteArray() << "pipe" << keep << QStringList()
                          << "%1/a.frm はファイルではありません。";
    QTest::newRow("over 64 MiB") << QByteArray() << "huge" << keep << QStringList()
                                 << "%1/a.frm は 64 MB を超えているため開けません。";
    QTest::newRow("other case") << QByteArray("x") << "upper" << keep << QStringList{"x"} << "";
}

// One reader for every front end: the window's source and project files,
// the settings file and mokuji-index.
void tst_line_decoder::reader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, make);
    QFETCH(int, tabs);
    QFETCH(QStringList, lines);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.frm"));
    QString on_disk = path;
    if (make == QLatin1String("upper"))
        on_disk = dir.filePath(QStringLiteral("A.FRM"));
    if (make == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (make == QLatin1String("pipe")) {
#ifdef Q_OS_WIN
        QSKIP("mkfifo: Windows has no FIFOs in the file system");
#else
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    } else if (make == QLatin1String("huge")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(max_file_size + 1));
    } else if (make != QLatin1String("none")) {
        QFile f(on_disk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    try {
        QCOMPARE(read_text_lines(path, 932, Tabs(tabs)), lines);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    } catch (const Failure &f) {
        // Paths named as the platform writes them.
        QCOMPARE(f.text(), QDir::toNativeSeparators(failure.arg(dir.path())));
        QCOMPARE(dynamic_cast<const File_Too_Large *>(&f) != nullptr, make == "huge");
    }
}

QTEST_GUILESS_MAIN(tst_line_decoder)
void tst_line_decoder::text_in_pieces_data()
{
    QTest::addColumn<int>("code_page");
    for (int code_page : code_pages)
        QTest::addRow("%d", code_page) << code_page;
}

// A file's text decoded piece by piece, wherever the pieces end (between
// a lead byte and its trail byte too), splits into the lines that
// decoding line by line gives.
void tst_line_decoder::text_in_pieces()
{
    QFETCH(int, code_page);
    QList<QByteArray> files = every_byte_at_the_end();
    files << every_pair() << random_lines(quint32(code_page), 300, 35, 48) << QByteArray("\x81")
          << QByteArray();
    // Long runs of ASCII, copied 16 bytes at a time, cut by the pieces too.
    const QByteArray ascii = random_lines(quint32(code_page) + 7u, 400, 90, 160);
    for (const qsizetype piece : {qsizetype(17), qsizetype(4096)}) {
        Text_Decoder decoder(code_page, ascii.size());
        for (qsizetype at = 0; at < ascii.size(); at += piece)
            decoder.append(QByteArrayView(ascii).sliced(at, std::min(piece, ascii.size() - at)));
        const QString text = decoder.take_text();
        QStringList lines;
        for (const QStringView line : split_text_lines(text))
            lines.append(line.toString());
        QCOMPARE(lines, reference_lines(ascii, code_page, Tabs::Keep));
    }
    for (const QByteArray &file : files) {
        const QStringList expected = reference_lines(file, code_page, Tabs::Keep);
        const qsizetype step = file.size() > 4096 ? 997 : 1;
        for (qsizetype cut = 0; cut <= std::min<qsizetype>(file.size(), 64); cut += step) {
            for (const qsizetype piece : {cut, qsizetype(1)}) {
                Text_Decoder decoder(code_page, file.size());
                decoder.append(QByteArrayView(file).first(cut));
                for (qsizetype at = cut; at < file.size(); at += piece ? piece : file.size())
                    decoder.append(QByteArrayView(file).sliced(at).first(
                        std::min(piece ? piece : file.size(), file.size() - at)));
                const QString text = decoder.take_text();
                QStringList lines;
                for (const QStringView line : split_text_lines(text))
                    lines.append(line.toString());
                QCOMPARE(Line_Table::of_text(text).to_list(), lines);
                if (lines != expected) {
                    qWarning("code page %d, bytes %s, first piece %lld, then %lld", code_page,
                             qPrintable(hex(file.left(80))), qlonglong(cut), qlonglong(piece));
                    QCOMPARE(lines, expected);
                }
                if (file.size() > 4096)
                    break;
            }
        }
    }
}

void tst_line_decoder::lines_as_read_data()
{
    QTest::addColumn<int>("code_page");
    for (int code_page : {932, 936, 1252, 99999})
        QTest::addRow("%d", code_page) << code_page;
}

// Lines handed out as a file is read, 64 KiB at a time, are the lines of
// the whole file: whatever ends a piece (half of a CR LF, a lone CR, a lead
// byte), a line longer than a piece, a last line without its end.
void tst_line_decoder::lines_as_read()
{
    QFETCH(int, code_page);
    const qsizetype piece = 64 * 1024;
    QList<QByteArray> files{QByteArray(),         QByteArray("\r"),
                            QByteArray("a\r\nb"), QByteArray(3 * piece + 5, 'x'),
                            every_pair(),         random_lines(quint32(code_page), 3000, 60, 80)};
    for (const char *end : {"\r\n", "\r", "\n", "\r\r\n", "\x82\xa0\r\n", "\x81\r"}) {
        for (qsizetype shift = -3; shift <= 1; ++shift) {
            QByteArray bytes(piece + shift, 'a');
            bytes += end;
            bytes += "b\x93\xfa\tc";
            files << bytes << bytes + QByteArray(end) + QByteArray(2 * piece, 'd');
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bas");
    for (const QByteArray &bytes : std::as_const(files)) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();
        QStringList lines;
        read_file_lines(path, code_page, [&lines](QStringView line) { lines << line.toString(); });
        const QStringList expected = read_text_lines(path, code_page);
        if (lines != expected) {
            qWarning("code page %d, %lld bytes: %s", code_page, qlonglong(bytes.size()),
                     qPrintable(hex(bytes.right(80))));
            QCOMPARE(lines.size(), expected.size());
            QCOMPARE(lines, expected);
        }
    }
    QVERIFY_THROWS_EXCEPTION(
        Failure, read_file_lines(dir.filePath("none.bas"), code_page, [](QStringView) {}));
}

#ifdef Q_OS_WIN

namespace {

// What MultiByteToWideChar gives for the bytes, refusing what does not
// decode; false when it refuses.
bool system_decodes(const QByteArray &bytes, QString &text)
{
    const int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.constData(),
                                      int(bytes.size()), nullptr, 0);
    if (n <= 0)
        return false;
    text.resize(n);
    MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.constData(), int(bytes.size()),
                        reinterpret_cast<wchar_t *>(text.data()), n);
    return true;
}

// The program's lines of the bytes, joined by LF.
QString program_decodes(const QByteArray &bytes)
{
    return decode_lines(bytes, 932).join(QLatin1Char('\n'));
}

// The bytes looked up in the written table of code page 932 (cp932_table.cpp)
// as the decoder looks them up, line ends included.
QString written_table_decodes(const QByteArray &bytes)
{
    QString out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = uchar(bytes[i]);
        const auto *lead = std::find(cp932_leads, cp932_leads + cp932_lead_count, b);
        const int at = i + 1 < bytes.size() ? uchar(bytes[i + 1]) - cp932_first_trail : -1;
        if (lead != cp932_leads + cp932_lead_count && at >= 0 && at < cp932_trail_count
            && cp932_pairs[lead - cp932_leads][at]) {
            out += QChar(cp932_pairs[lead - cp932_leads][at]);
            ++i;
        } else {
            out += QChar(cp932_single[b]);
        }
    }
    return out;
}

// Where the system decodes the bytes, `decoded` is what it gives; where it
// refuses them, U+FFFD for the first byte, then the rest as `decode` gives
// it alone, or nothing when the first byte took it along.
bool as_the_system_decodes(const QByteArray &bytes, const QString &decoded,
                           const std::function<QString(const QByteArray &)> &decode)
{
    QString system;
    if (system_decodes(bytes, system))
        return decoded == system;
    return decoded.startsWith(QChar(0xFFFD))
           && (decoded.size() == 1 || decoded.mid(1) == decode(bytes.mid(1)));
}

QString system_text(const QByteArray &bytes)
{
    QString system;
    return system_decodes(bytes, system) ? code_points(system) : QStringLiteral("refused");
}

// Each pair of a lead byte and any byte, then each byte alone.
QList<QByteArray> cp932_byte_runs()
{
    QList<QByteArray> runs;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (int trail = 0; trail < 256; ++trail)
            runs << QByteArray(1, char(lead)) + char(trail);
    }
    for (int b = 0; b < 256; ++b)
        runs << QByteArray(1, char(b));
    return runs;
}

} // namespace

// Every lead byte before every byte, and every byte alone, decode as
// Windows decodes them; a line end ends the line.
void tst_line_decoder::cp932_as_the_system_decodes()
{
    QStringList differences;
    for (const QByteArray &bytes : cp932_byte_runs()) {
        const QString ours = program_decodes(bytes);
        const bool same =
            bytes == "\r" || bytes == "\n"
                ? system_text(bytes) == code_points(QString::fromLatin1(bytes)) && ours.isEmpty()
                : as_the_system_decodes(bytes, ours, program_decodes);
        if (!same)
            differences << QStringLiteral("%1: system %2, program %3")
                               .arg(hex(bytes), system_text(bytes), code_points(ours));
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

// The written table was made from ICU's windows-31j on Linux. It differs
// from Windows in these bytes alone; there Windows is right for Windows
// users, whose files were written by its converter.
void tst_line_decoder::cp932_written_table_as_the_system_decodes()
{
    const std::map<QByteArray, QString> known = {
        // Windows keeps the byte as the C1 control; ICU has no mapping.
        {QByteArray("\x80"), QStringLiteral("0080")},
    };
    QStringList differences;
    for (const QByteArray &bytes : cp932_byte_runs()) {
        const QString ours = written_table_decodes(bytes);
        if (as_the_system_decodes(bytes, ours, written_table_decodes))
            continue;
        const auto exception = known.find(bytes);
        if (exception != known.end() && system_text(bytes) == exception->second
            && ours == QChar(0xFFFD))
            continue;
        differences << QStringLiteral("%1: system %2, written table %3")
                           .arg(hex(bytes), system_text(bytes), code_points(ours));
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

#endif

#include "tst_line_decoder.moc"
