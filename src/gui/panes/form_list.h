// The form list's fills: the project's name in its title cell, and the
// project open that lists its forms.
#pragma once

namespace mokuji {

struct Main_State;
struct Panes;

// Splits vbp_file into Cur_drive and File_path and writes the file name into
// the form list's title cell.
void path_read(Main_State &st, const Panes &panes);

// Reads vbp_file and lists its forms, or with every kind listed every
// source file it names; failures go to the caller. The number listed: with
// every kind and none to list, the list stays hidden.
int Vbp_Open(Main_State &st, const Panes &panes);

} // namespace mokuji
