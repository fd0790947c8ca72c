// The columns of the three lists by what they hold, each list's widths in
// one table beside them. A column added to a list is a value here, its
// width in the table, and the fill that writes it.
#pragma once

#include <array>

namespace mokuji {

// Grid_frm, the form list: the project's form file names.
namespace Form_Column {
enum Column : int { Name, Count };
}

// Grid1, the procedure list: each entry's line number and its header line.
namespace Procedure_Column {
enum Column : int { Line, Header, Count };
}

// Grid2, the code view: the lines of the entry chosen.
namespace Code_Column {
enum Column : int { Text, Count };
}

// A column's width in twips: `twips`, or with `less_than_view` the view's
// width less `twips`, so the column follows the window's width.
struct Column_Width {
    int column;
    int twips;
    bool less_than_view = false;

    int of(int view_width) const { return less_than_view ? view_width - twips : twips; }
};

inline constexpr std::array<Column_Width, Form_Column::Count> form_list_widths = {{
    {Form_Column::Name, 1700},
}};

inline constexpr std::array<Column_Width, Procedure_Column::Count> procedure_list_widths = {{
    {Procedure_Column::Line, 700},
    {Procedure_Column::Header, 850, true},
}};

inline constexpr std::array<Column_Width, Code_Column::Count> code_view_widths = {{
    {Code_Column::Text, 150, true},
}};

} // namespace mokuji
