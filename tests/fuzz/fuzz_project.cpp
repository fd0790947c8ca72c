// Fuzz target: the project file reader. The form names are those of the
// lines whose first five bytes are "Form=" (one byte each in every code
// page), decoded from the sixth byte on; shown upper-cased, each keeps its
// length.
#include "fuzz_support.h"

#include "core/platform/text_case.h"
#include "core/text/code_page.h"
#include "core/text/line_decoder.h"
#include "core/text/text_file.h"
#include "core/vb/project_reader.h"

using namespace mokuji;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int code_page = fuzz::code_page_from(data[0]);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const QStringList names = form_names(decode_lines(bytes, code_page));

    QStringList expected;
    for (const QByteArray &line : fuzz::reference_split(bytes)) {
        if (line.startsWith("Form="))
            expected.append(decode_ansi(line.mid(5), code_page));
    }
    FUZZ_CHECK(names == expected);
    for (const QString &name : names)
        FUZZ_CHECK(upper_by_char(name).size() == name.size());
    return 0;
}
