// The code view's rows as the line table holds them: Grid2 reads each line
// from Src_Line when it is shown, so a fill copies no line.
#pragma once

#include "core/state/grid.h"
#include "core/vb/body_extraction.h"
#include "core/vb/source_lines.h"

#include <QString>

#include <utility>

namespace mokuji {

// Row i is line body.first + i of `lines`, TABs expanded; a share of the
// lines, not a copy of them.
class Code_Rows final : public Grid_Rows {
public:
    Code_Rows(Source_Lines lines, const Body_Range &body)
        : lines_(std::move(lines)), first_(body.first), count_(int(body.count))
    {}

    int count() const override { return count_; }
    // The same line in any column: the view has one.
    QString text(int row, int) const override { return lines_[first_ + row]; }

private:
    Source_Lines lines_;
    qsizetype first_;
    int count_;
};

} // namespace mokuji
