// Writes src/core/text/cp932_table.cpp: what the converter of code page 932
// gives for every byte alone and every lead byte with every byte after it,
// so reading a Japanese file needs no converter. Build and run it after the
// library (tests/tst_line_decoder checks the table against the converter):
//   g++ -std=c++17 -fPIC -Isrc scripts/cp932_table.cpp build/src/libmokuji_core.a \
//     $(pkg-config --cflags --libs Qt6Core) -o build/cp932_table
//   build/cp932_table > src/core/text/cp932_table.cpp && clang-format -i
//   src/core/text/cp932_table.cpp
#include "core/text/cp932_table.h"
#include "core/text/code_page.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <vector>

using namespace mokuji;

namespace {

// Never a trail byte, as the decoder's table has it.
bool never_trail(int b)
{
    return b == '\r' || b == '\n' || b == 0x1A || b == 0x1C || b == 0x7F;
}

void print_row(const char16_t *values, int count)
{
    for (int k = 0; k < count; ++k)
        std::printf("0x%04X,%s", unsigned(values[k]), k % 12 == 11 ? "\n" : " ");
    std::printf("\n");
}

} // namespace

int main()
{
    Ansi_Decoder reference(932);
    char16_t single[256];
    for (int b = 0; b < 256; ++b) {
        const QString text = reference.decode(QByteArray(1, char(b)));
        if (text.size() != 1)
            return 1;
        single[b] = text[0].unicode();
    }
    std::vector<int> leads;
    std::vector<std::vector<char16_t>> rows;
    for (int lead = 0; lead < 256; ++lead) {
        if (never_trail(lead) || single[lead] != 0xFFFD)
            continue;
        std::vector<char16_t> row(256, 0);
        bool is_lead = false;
        for (int trail = 0; trail < 256; ++trail) {
            if (never_trail(trail))
                continue;
            // Followed by a line feed, as the decoder's table is built.
            QByteArray bytes;
            bytes.append(char(lead)).append(char(trail)).append('\n');
            QString text = reference.decode(bytes);
            text.chop(1);
            if (text.size() == 2 && text[0] == QChar(single[lead])
                && text[1] == QChar(single[trail]))
                continue;
            // One character for a pair, and never U+0000, which marks none.
            if (text.size() != 1 || text[0].unicode() == 0) {
                std::fprintf(stderr, "%02x %02x gives %d characters\n", lead, trail,
                             int(text.size()));
                return 1;
            }
            // Trail bytes lie between 0x40 and 0xFC.
            if (trail < cp932_first_trail || trail > cp932_last_trail)
                return 1;
            row[trail] = text[0].unicode();
            is_lead = true;
        }
        if (is_lead) {
            leads.push_back(lead);
            rows.push_back(row);
        }
    }
    std::printf("// Made by scripts/cp932_table.cpp from the converter of code page 932 "
                "(windows-31j).\n"
                "#include \"core/text/cp932_table.h\"\n\nnamespace mokuji {\n\n"
                "const char16_t cp932_single[256] = {\n");
    print_row(single, 256);
    std::printf("};\n\nconst unsigned char cp932_leads[cp932_lead_count] = {\n");
    for (size_t k = 0; k < leads.size(); ++k)
        std::printf("0x%02X,%s", unsigned(leads[k]), k % 12 == 11 ? "\n" : " ");
    std::printf("\n};\n\nconst char16_t cp932_pairs[cp932_lead_count][cp932_trail_count] = {\n");
    for (const std::vector<char16_t> &row : rows) {
        std::printf("{\n");
        print_row(row.data() + cp932_first_trail, cp932_trail_count);
        std::printf("},\n");
    }
    std::printf("};\n\n} // namespace mokuji\n");
    return leads.size() == 60 ? 0 : 1;
}
