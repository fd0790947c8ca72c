/*
 * Writes the benchmarks' input files into a temporary folder that lasts as long as the Project
 * object, and ends the process through qFatal when the folder or the big form is not as intended.
 */
#include "generated_project.h"

#include "core/settings/settings_file.h"
#include "core/text/text_file.h"

#include <QDir>
#include <QFile>
#include <QStringList>

using namespace mokuji;

// Null until assigned; whole_process dereferences it unchecked, so it must be set before that
// benchmark runs.
Project *project = nullptr;

Project::Project()
{
    if (!dir.isValid())
        qFatal("no temporary folder");
    frm = dir.filePath(QStringLiteral("Big.frm"));
    vbp = dir.filePath(QStringLiteral("Big.vbp"));
    const QStringList form =
        source_lines(designer_block(QStringLiteral("frmBig")), total_lines, procedure_count);
    if (form.size() != total_lines)
        qFatal("generated %d lines", int(form.size()));
    write_cp932(frm, form);
    // The check above sees only the list in memory; this one counts lines after encoding and
    // decoding.
    if (read_text_lines(frm, 932).size() != total_lines)
        qFatal("the form file does not read back as %d lines", total_lines);
    write_cp932(vbp, {"Type=Exe", "Form=Big.frm", "Startup=\"frmBig\"", "Name=\"BigProject\""});
    // A strange file: every one of its lines makes an entry.
    QStringList headers;
    for (int k = 0; k < total_lines; ++k)
        headers << QStringLiteral("Private Sub P%1()").arg(k);
    write_cp932(dir.filePath(QStringLiteral("AllEntries.frm")), headers);
    all_entries_vbp = dir.filePath(QStringLiteral("AllEntries.vbp"));
    write_cp932(all_entries_vbp, {"Form=AllEntries.frm"});
    // A settings file, so start-up goes on past the first start.
    QDir().mkpath(dir.filePath(QStringLiteral("config/mokuji")));
    // Stops one level above the mokuji folder, because XDG_CONFIG_HOME names the parent.
    config = dir.filePath(QStringLiteral("config"));
    write_text_lines(dir.filePath(QStringLiteral("config/mokuji/mokuji.ini")), default_file_lines(),
                     932);
}
