// The command line of mokuji-index: reads the projects it names and writes
// the tags file through write_file_pieces(). Its texts are Japanese, English
// once install_tool_translation() has run under another language. QtCore
// only.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>

namespace mokuji {

// The usage text in the user's language, ending with a line end.
QString index_usage();

// Runs `mokuji-index [-o FILE] [--format ctags|json] [--encoding utf-8|ansi]
// [--code-page N] PROJECT.vbp|GROUP.vbg|FOLDER...`; arguments[0] is the
// program's name. Sources are read in code page N, or, without it, in the
// page project_code_page() decides for each project (with --encoding ansi,
// the first project's page is then the one for all). A
// group stands for the projects it lists, a folder for every project below
// it. The tags go to the file (default "tags" in the current folder) or,
// with "-o -", to out; messages go to err, one line each. Returns the exit
// status: 0, 1 when an argument or a file could not be read or the output
// not written, 2 for a usage error (a code page that cannot be read too)
// or when no project could be read.
// `load_texts`, when given, is called (on this thread, no other running)
// before the first text that a translation may change is written, and says
// whether it loaded one just then; a run that writes none never calls it.
// All the projects of a run are read through one pool of at most `threads`
// threads (0: as many as the process may use), started only as the work
// needs them; what is written does not depend on how many.
int run_index(const QStringList &arguments, QIODevice &out, QIODevice &err,
              const std::function<bool()> &load_texts = {}, int threads = 0);

} // namespace mokuji
