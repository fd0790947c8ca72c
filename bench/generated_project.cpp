#include "generated_project.h"

#include "core/text/code_page.h"
#include "core/text/text_file.h"
#include "core/settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QStringList>

using namespace mokuji;

Project *project = nullptr;

namespace {

QStringList designer_block()
{
    QStringList l{
        "VERSION 5.00",
        "Begin VB.Form frmBig",
        "   BorderStyle     =   1  'Fixed Single",
        "   Caption         =   \"大きなフォーム（売上集計）\"",
        "   ClientHeight    =   6420",
        "   ClientLeft      =   45",
        "   ClientTop       =   330",
        "   ClientWidth     =   9180",
        "   LinkTopic       =   \"Form1\"",
        "   MaxButton       =   0   'False",
        "   ScaleHeight     =   6420",
        "   ScaleWidth      =   9180",
        "   StartUpPosition =   2  '画面の中央",
    };
    const char *captions[] = {"登録", "削除", "検索", "印刷", "閉じる", "ＯＫ", "取消", "更新"};
    for (int c = 0; c < 8; ++c) {
        l << QStringLiteral("   Begin VB.CommandButton cmdAction%1").arg(c)
          << QStringLiteral("      Caption         =   \"%1\"").arg(QString::fromUtf8(captions[c]))
          << QStringLiteral("      Height          =   375")
          << QStringLiteral("      Left            =   %1").arg(120 + c * 1100)
          << QStringLiteral("      TabIndex        =   %1").arg(c)
          << QStringLiteral("      Top             =   5880")
          << QStringLiteral("      Width           =   1000")
          << QStringLiteral("   End");
    }
    l << "End"
      << "Attribute VB_Name = \"frmBig\""
      << "Attribute VB_GlobalNameSpace = False"
      << "Attribute VB_Creatable = False"
      << "Attribute VB_PredeclaredId = True"
      << "Attribute VB_Exposed = False";
    return l;
}

QStringList declarations()
{
    QStringList l{"Option Explicit", "' フォーム全体で使う変数と定数"};
    for (int d = 0; d < 30; ++d) {
        switch (d % 5) {
        case 0: l << QStringLiteral("Private m_Count%1 As Long\t' 件数（%1）").arg(d); break;
        case 1: l << QStringLiteral("Private m_Name%1 As String\t' 顧客名").arg(d); break;
        case 2: l << QStringLiteral("Const MAX_ITEM%1 = %2\t\t' 最大件数").arg(d).arg(d * 10); break;
        case 3: l << QStringLiteral("Dim m_Flag%1 As Boolean").arg(d); break;
        default: l << QString(); break;
        }
    }
    return l;
}

QString body_line(int k, int n)
{
    switch (n % 16) {
    case 0: return QStringLiteral("\tDim i%1 As Long").arg(n);
    case 1: return QStringLiteral("\tDim s As String\t' 作業用の文字列");
    case 2: return QStringLiteral("\t' データベースから顧客情報を読み込む（手順 %1）").arg(n);
    case 3: return QStringLiteral("\tFor i = 0 To m_Count0 - 1");
    case 4: return QStringLiteral("\t\ts = s & \"顧客番号: \" & CStr(i) & vbCrLf");
    case 5: return QStringLiteral("\t\tIf Len(s) > %1 Then Exit For\t' 長すぎる場合は中断").arg(1024 + k);
    case 6: return QStringLiteral("\tNext i");
    case 7: return QString();
    case 8: return QStringLiteral("\tSelect Case m_Count%1").arg(k % 30);
    case 9: return QStringLiteral("\t\tCase 1: lblStatus.Caption = \"処理中です…\"");
    case 10: return QStringLiteral("\t\tCase Else: lblStatus.Caption = \"待機中\"");
    case 11: return QStringLiteral("\tEnd Select");
    case 12: return QStringLiteral("    Call UpdateView(%1, \"売上一覧\")").arg(k);
    case 13: return QStringLiteral("\tIf m_Flag3 Then\t' 再描画が必要なとき");
    case 14: return QStringLiteral("\t\tMsgBox \"保存しました。\", vbInformation, \"確認\"");
    default: return QStringLiteral("\tEnd If");
    }
}

// The form file's lines: exactly total_lines of them.
QStringList form_lines()
{
    QStringList lines = designer_block() + declarations();
    const int fixed = int(lines.size()) + 2 * procedure_count;
    const int body_total = total_lines - fixed;
    const int average = body_total / procedure_count;
    int written = 0;
    for (int k = 0; k < procedure_count; ++k) {
        // Lengths vary around the average; the last takes what is left.
        int body = average + ((k % 5) - 2) * 60;
        if (k == procedure_count - 1)
            body = body_total - written;
        written += body;
        QString end;
        switch (k % 3) {
        case 0:
            lines << QStringLiteral("Private Sub cmdAction%1_Click()").arg(k);
            end = QStringLiteral("End Sub");
            break;
        case 1:
            lines << QStringLiteral("Function CalcTotal%1(ByVal n As Long) As Long").arg(k);
            end = QStringLiteral("End Function");
            break;
        default:
            lines << QStringLiteral("Public Function GetItemText%1(ByVal idx As Integer) As String")
                         .arg(k);
            end = QStringLiteral("End Function");
            break;
        }
        for (int n = 0; n < body; ++n)
            lines << body_line(k, n);
        lines << end;
    }
    if (lines.size() != total_lines)
        qFatal("generated %d lines", int(lines.size()));
    return lines;
}

void write_cp932(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encode_ansi(line, 932) + "\r\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

Project::Project()
{
    if (!dir.isValid())
        qFatal("no temporary folder");
    frm = dir.filePath(QStringLiteral("Big.frm"));
    vbp = dir.filePath(QStringLiteral("Big.vbp"));
    write_cp932(frm, form_lines());
    if (read_text_lines(frm, 932).size() != total_lines)
        qFatal("the form file does not read back as %d lines", total_lines);
    write_cp932(vbp, {"Type=Exe", "Form=Big.frm", "Startup=\"frmBig\"",
                      "Name=\"BigProject\""});
    // A strange file: every one of its lines makes an entry.
    QStringList headers;
    for (int k = 0; k < total_lines; ++k)
        headers << QStringLiteral("Private Sub P%1()").arg(k);
    write_cp932(dir.filePath(QStringLiteral("AllEntries.frm")), headers);
    all_entries_vbp = dir.filePath(QStringLiteral("AllEntries.vbp"));
    write_cp932(all_entries_vbp, {"Form=AllEntries.frm"});
    // A settings file, so start-up goes on past the first start.
    QDir().mkpath(dir.filePath(QStringLiteral("config/mokuji")));
    config = dir.filePath(QStringLiteral("config"));
    write_text_lines(dir.filePath(QStringLiteral("config/mokuji/mokuji.ini")),
                     default_file_lines(), 932);
}
