// Fuzz target: splitting a file's bytes into lines and decoding them.
// The split equals a plain byte-by-byte one; one decoder kept for every line
// gives what a fresh one gives for each, and the one-pass decoder what both
// give; ASCII lines decode to themselves; the lines held as views of one
// text are the same lines, in a copy that outlives the first.
#include "fuzz_support.h"

#include "core/text/code_page.h"
#include "core/text/line_decoder.h"
#include "core/text/text_file.h"
#include "core/vb/project_sources.h"

#include <memory>

using namespace mokuji;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int code_page = fuzz::code_page_from(data[0]);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const QByteArrayList lines = split_lines(bytes);
    FUZZ_CHECK(lines == fuzz::reference_split(bytes));

    // The one reader's decoder gives what the converter gives line by line.
    QStringList expected;
    for (const QByteArray &line : lines)
        expected.append(decode_ansi(line, code_page));
    FUZZ_CHECK(decode_lines(bytes, code_page) == expected);
    {
        // The file's text as one table of lines, read whole or given as a list.
        auto shared = std::make_unique<Source_File>();
        Text_Decoder decoder(code_page, bytes.size());
        decoder.append(bytes);
        shared->lines = Line_Table::of_text(decoder.take_text());
        FUZZ_CHECK(shared->lines == Line_Table(expected));
        const Line_Table kept = Line_Table::of_bytes(bytes, code_page);
        FUZZ_CHECK(kept.to_list() == expected);
        FUZZ_CHECK(kept.decoded() == shared->lines);
        const Source_File copy = *shared;
        shared.reset();
        FUZZ_CHECK(copy.lines.to_list() == expected);
    }

    Ansi_Decoder decoder(code_page);
    for (const QByteArray &line : lines) {
        const QString kept = decoder.decode(line);
        FUZZ_CHECK(kept == decode_ansi(line, code_page));
        FUZZ_CHECK(!kept.contains(QLatin1Char('\r')) && !kept.contains(QLatin1Char('\n')));
        FUZZ_CHECK(kept.size() <= line.size());
        bool ascii = true;
        for (char ch : line)
            ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
        if (ascii)
            FUZZ_CHECK(kept == QString::fromLatin1(line));
    }
    return 0;
}
