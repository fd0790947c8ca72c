// Fuzz target: the settings file.
// - The input's bytes after the first are a settings file, read by Ini_Read
//   as start-up reads it (from the user's file, or from the shared one when
//   the user has none, as the first byte says): it is read without a
//   message, and each setting is the text after its key on the last line
//   that starts with it, decoded in the program's code page; the rest stay.
// - Five texts and thirteen colours written as the options dialog writes
//   them, then read back as start-up reads them, give the same texts,
//   whenever the code page holds every character; a text it cannot hold
//   never comes back unchanged.
#include "fuzz_support.h"

#include "core/settings/settings_file.h"
#include "core/state/main_state.h"
#include "core/text/code_page.h"
#include "core/text/line_decoder.h"
#include "core/text/text_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

using namespace mokuji;

namespace {

void check_read(const QByteArray &bytes, bool shared)
{
    static QTemporaryDir scratch;
    FUZZ_CHECK(scratch.isValid());
    const QString own = scratch.filePath(QStringLiteral("own.ini"));
    const QString other = scratch.filePath(QStringLiteral("shared.ini"));
    QFile::remove(own);
    QFile::remove(other);
    {
        QFile file(shared ? other : own);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }
    Main_State st;
    st.ini_File = own;
    st.ini_Shared_File = other;
    const QString untouched = QStringLiteral("\x01untouched");
    QString *fields[] = {&st.Vb_path, &st.Vb_op, &st.Edit_Path, &st.Edit_Op, &st.Start_dir};
    for (QString *f : fields)
        *f = untouched;
    for (int k = 1; k <= 13; ++k)
        st.color_slot(k) = untouched;
    const Ini_Report report = Ini_Read(st);
    FUZZ_CHECK(report.outcome == Ini_Report::Outcome::Read);
    FUZZ_CHECK(report.failure.isEmpty() && report.first_start.isEmpty());

    // Each key as plainly as it can be said: no key starts another's line.
    const char *const keys[] = {
        "vb_path=", "vb_option=", "editor=", "option=", "start=", "1=",  "2=",  "3=",  "4=",
        "5=",       "6=",         "7=",      "8=",      "9=",     "10=", "11=", "12=", "13="};
    QString expected[18];
    for (QString &e : expected)
        e = untouched;
    for (const QByteArray &line : fuzz::reference_split(bytes)) {
        for (int i = 0; i < 18; ++i) {
            if (line.startsWith(keys[i]))
                expected[i] =
                    decode_ansi(line.mid(qsizetype(std::strlen(keys[i]))), ansi_code_page());
        }
    }
    for (int i = 0; i < 5; ++i)
        FUZZ_CHECK(*fields[i] == expected[i]);
    for (int k = 1; k <= 13; ++k)
        FUZZ_CHECK(st.color_slot(k) == expected[4 + k]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    check_read(QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)),
               (data[0] & 0x80) != 0);

    const int code_page = fuzz::code_page_from(data[0]);
    // The rest is UTF-16 text; its lines are the five settings, which a line
    // end could not be part of.
    QString text(qsizetype((size - 1) / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data + 1, std::size_t(text.size()) * 2);
    text.remove(QLatin1Char('\r'));
    QStringList texts = text.split(QLatin1Char('\n'));
    while (texts.size() < 5)
        texts.append(QString());
    Colors colors;
    for (int k = 0; k < 13; ++k)
        colors[k] = qint32(std::uint32_t(data[(4 * k) % size]) << 24
                           | std::uint32_t(data[(4 * k + 1) % size]) << 16
                           | std::uint32_t(data[(4 * k + 2) % size]) << 8
                           | std::uint32_t(data[(4 * k + 3) % size]));

    QByteArray bytes;
    for (const QString &line :
         written_file_lines(texts[0], texts[1], texts[2], texts[3], texts[4], colors)) {
        bytes += encode_ansi(line, code_page);
        bytes += "\r\n";
    }
    const QStringList lines = decode_lines(bytes, code_page);
    Main_State st;
    apply_setting_lines(st, lines);

    const QString read[5] = {st.Edit_Path, st.Edit_Op, st.Vb_path, st.Vb_op, st.Start_dir};
    for (int i = 0; i < 5; ++i) {
        if (encodable(texts[i], code_page))
            FUZZ_CHECK(read[i] == texts[i]);
        else
            FUZZ_CHECK(read[i] != texts[i]);
    }
    for (int k = 1; k <= 13; ++k)
        FUZZ_CHECK(st.color_slot(k) == QString::number(colors[k - 1]));
    return 0;
}
