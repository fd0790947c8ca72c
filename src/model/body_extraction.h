// Filling the code view from the line table: a procedure, or the
// declarations section. Both handle their failures themselves.
#pragma once

namespace mokuji {

struct Main_State;
struct Panes;

// The procedure of the procedure list's current row, header to end line.
void Frm_Read(const Main_State &st, const Panes &panes);

// From the "Option Explicit" line to the line before the next header.
void General_Read(const Main_State &st, const Panes &panes);

} // namespace mokuji
