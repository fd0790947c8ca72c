// Shared by the fuzz targets: the code page an input picks, a plain
// reference line splitter, and a check that stops with a message.
#pragma once

#include <QByteArrayList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace mokuji::fuzz {

// A check that fails aborts, so the fuzzer keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// The first byte of an input picks one of the ANSI code pages.
inline int code_page_from(std::uint8_t byte)
{
    static const int pages[] = {932,  936,  949,  950,  874,  1250, 1251,
                                1252, 1253, 1254, 1255, 1256, 1257, 1258};
    return pages[byte % (sizeof pages / sizeof pages[0])];
}

// Line ends are CR LF, a lone CR and a lone LF; the end is not part of the
// line, and no empty line follows a final line end. Byte by byte, as plainly
// as it can be said.
inline QByteArrayList reference_split(const QByteArray &bytes)
{
    QByteArrayList lines;
    QByteArray line;
    bool open = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        if (ch == '\r' || ch == '\n') {
            lines.append(line);
            line.clear();
            open = false;
            if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line.append(ch);
            open = true;
        }
    }
    if (open)
        lines.append(line);
    return lines;
}

} // namespace mokuji::fuzz
