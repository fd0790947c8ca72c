// The VB sources the benchmarks read: a form or module of a given number of
// lines and procedures, in CP932, as a Japanese VB6 project writes them.
// bench_browse opens them in the window, bench_index gives them to
// mokuji-index.
#pragma once

#include <QString>
#include <QStringList>

// The largest form file the line numbers allow, and its procedures.
constexpr int total_lines = 32766;
constexpr int procedure_count = 120;

// A form's designer block and attributes, up to the code.
QStringList designer_block(const QString &form_name);

// `head`, the declarations, then procedures of varying length: `lines` lines
// in all. Every procedure header is one the procedure list lists (Private
// Sub, Function with its header continued over two lines, Public Function,
// in turn).
QStringList source_lines(QStringList head, int lines, int procedures);

// Each line in CP932 followed by CR LF; stops the program when it cannot.
void write_cp932(const QString &path, const QStringList &lines);
