// The code view's fills: the procedure of the procedure list's row, or the
// declarations section; with every kind listed, the lines of the row.
#pragma once

namespace mokuji {

struct Main_State;
struct Panes;

// The procedure of the procedure list's current row; handles its failures.
void Frm_Read(const Main_State &st, const Panes &panes);

// The declarations section; handles its failures.
void General_Read(const Main_State &st, const Panes &panes);

} // namespace mokuji
