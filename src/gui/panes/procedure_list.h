// The procedure list's fill: a form file read and indexed, one row for each
// entry.
#pragma once

namespace mokuji {

struct Main_State;
struct Panes;

// Reads Open_File into Src_Line and lists its entries in Grid1, every kind
// of procedure with their bodies in Proc_Body when the settings say so;
// failures go to the caller. The caller sets Line_Cnt to "0" first or has Grid1 hidden:
// the rows below the first are then written without moving to them.
void Frm_Open(Main_State &st, const Panes &panes);

} // namespace mokuji
