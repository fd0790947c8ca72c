// The project the benchmarks browse: a generated CP932 form file of the
// largest size the line numbers allow, a strange one whose every line is an
// entry, and a settings file so start-up goes on past the first start.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include "vb_sources.h"

struct Project {
    Project();

    QTemporaryDir dir;
    QString vbp;
    QString frm;
    QString all_entries_vbp;
    QString config; // for XDG_CONFIG_HOME
};

// The one generated project, made by main().
extern Project *project;
