// Fuzz target: the settings file. Five texts and thirteen colours written as
// the options dialog writes them, then read back as start-up reads them,
// give the same texts, whenever the code page holds every character; a text
// it cannot hold never comes back unchanged.
#include "fuzz_support.h"

#include "core/settings/settings_file.h"
#include "core/state/main_state.h"
#include "core/text/code_page.h"
#include "core/text/line_decoder.h"
#include "core/text/text_file.h"

#include <cstring>

using namespace mokuji;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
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
