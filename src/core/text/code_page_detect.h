// Which code page a project's bytes are written in, when the user chose
// none: the locale's page is kept while it reads them well; where it reads
// them as invalid or unlikely text, the page that reads them best is taken.
// A scoring of our own over our decoders (Ansi_Decoder), the same on every
// platform. QtCore only.
#pragma once

#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>

namespace mokuji {

// Whether Ansi_Decoder reads the code page with a converter of its own
// (otherwise it falls back to another page): what an explicit choice must be.
bool code_page_readable(int code_page);

// The lines of some files that hold a byte past ASCII, up to a bound: all
// that tells code pages apart, as ASCII reads the same in each of them.
class Code_Page_Sample {
public:
    // Keeps the lines (split at CR and LF, each cut at 4 KiB) that hold a
    // byte past ASCII, until full().
    void add(QByteArrayView bytes);
    bool full() const { return size_ >= max_size; }
    bool empty() const { return lines_.isEmpty(); }
    const QByteArrayList &lines() const { return lines_; }

    static constexpr qsizetype max_size = 64 * 1024;

private:
    QByteArrayList lines_;
    qsizetype size_ = 0;
};

struct Code_Page_Guess {
    int code_page = 0;
    // One line, for a log: "932: the locale's 1252 reads 3 characters as
    // invalid and 37 runs as unlikely text".
    QString reason;
};

// The code page of the sampled bytes. Candidates, in this order: the
// locale's page, then 932, 936, 949, 950, 1252 and 65001, those that
// code_page_readable() accepts. Each reading is scored by its characters
// that do not decode (U+FFFD, C1 controls, private use) and its runs of
// unlikely text (Latin-1 letters and symbols side by side as another page's
// double-byte characters read in 1252 give them, a lone ideograph inside a
// Latin word, scripts mixed within one run). The locale's page is kept when
// it reads every byte well, or when no other reads them better; bytes that
// are UTF-8 throughout are taken as UTF-8; otherwise the best reading wins,
// the earlier candidate on a tie.
Code_Page_Guess guess_code_page(const Code_Page_Sample &sample, int locale_code_page);

} // namespace mokuji
