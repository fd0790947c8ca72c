/*
 * Builds Visual Basic source as a list of lines, then encodes it to a file. A form starts from
 * designer_block(), which goes to source_lines() as the head; the declarations and numbered
 * procedures follow it until the requested line count is reached. write_cp932() then puts the
 * finished list on disk. The text depends on the arguments alone, so equal calls give equal
 * sources.
 */
#include "vb_sources.h"

#include "core/text/code_page.h"

#include <QFile>

using namespace mokuji;

namespace {

// Adds 41 lines: two to start, one for each of the 30 turns of the loop (a blank one when d % 5 is
// 4) and nine for the Enum, the Type and the Declare. source_lines() takes the size of the result,
// so lines may be added here without changing its count.
QStringList declarations()
{
    QStringList l{"Option Explicit", "' フォーム全体で使う変数と定数"};
    for (int d = 0; d < 30; ++d) {
        switch (d % 5) {
        case 0: l << QStringLiteral("Private m_Count%1 As Long\t' 件数（%1）").arg(d); break;
        case 1: l << QStringLiteral("Private m_Name%1 As String\t' 顧客名").arg(d); break;
        case 2:
            // The first arg() fills %1 and the second %2: d = 7 gives MAX_ITEM7 = 70.
            l << QStringLiteral("Const MAX_ITEM%1 = %2\t\t' 最大件数").arg(d).arg(d * 10);
            break;
        case 3: l << QStringLiteral("Dim m_Flag%1 As Boolean").arg(d); break;
        default: l << QString(); break;
        }
    }
    l << "Private Enum 表示モード"
      << "\t一覧表示 = 0"
      << "\t詳細表示 = 1"
      << "End Enum"
      << "Private Type 顧客情報"
      << "\t番号 As Long"
      << "\t氏名 As String * 20"
      << "End Type"
      << "Private Declare Function GetTickCount Lib \"kernel32\" () As Long";
    return l;
}

QString body_line(int k, int n)
{
    // Sixteen lines repeat, and a whole round closes the blocks it opens: For at 3 with Next at 6,
    // Select Case at 8 with End Select at 11, If at 13 with End If at 15. The If at 5 is complete
    // on its line.
    switch (n % 16) {
    case 0:
        return QStringLiteral("\tDim i%1 As Long, j%1 As Long, k%1 As Long, total%1 As Currency")
            .arg(n);
    case 1: return QStringLiteral("\tDim s As String\t' 作業用の文字列");
    case 2: return QStringLiteral("\t' データベースから顧客情報を読み込む（手順 %1）").arg(n);
    case 3: return QStringLiteral("\tFor i = 0 To m_Count0 - 1 Step 1: total = total + i * 2");
    case 4: return QStringLiteral("\t\ts = s & \"顧客番号: \" & CStr(i) & vbCrLf");
    case 5:
        return QStringLiteral("\t\tIf Len(s) > %1 Then Exit For\t' 長すぎる場合は中断")
            .arg(1024 + k);
    case 6: return QStringLiteral("\tNext i\t' i");
    case 7: return QString();
    case 8:
        return QStringLiteral("\tSelect Case m_Count%1 + m_Count%2 * 2").arg(k % 30).arg(n % 30);
    case 9: return QStringLiteral("\t\tCase 1: lblStatus.Caption = \"処理中です…\"");
    case 10: return QStringLiteral("\t\tCase Else: lblStatus.Caption = \"待機中\"");
    case 11: return QStringLiteral("\tEnd Select");
    case 12: return QStringLiteral("    Call UpdateView(%1, \"売上一覧\")").arg(k);
    case 13: return QStringLiteral("\tIf m_Flag3 Then\t' 再描画が必要なとき");
    case 14: return QStringLiteral("\t\tMsgBox \"保存しました。\", vbInformation, \"確認\"");
    default: return QStringLiteral("\tEnd If\t' If m_Flag3 Then");
    }
}

} // namespace

QStringList designer_block(const QString &form_name)
{
    QStringList l{
        "VERSION 5.00",
        QStringLiteral("Begin VB.Form %1").arg(form_name),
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
    // The bound must match the number of captions. Buttons are 1000 wide and start 1100 apart, so
    // the last begins at 7820 and ends at 8820, inside the form's 9180.
    for (int c = 0; c < 8; ++c) {
        l << QStringLiteral("   Begin VB.CommandButton cmdAction%1").arg(c)
          << QStringLiteral("      Caption         =   \"%1\"").arg(QString::fromUtf8(captions[c]))
          << QStringLiteral("      Height          =   375")
          << QStringLiteral("      Left            =   %1").arg(120 + c * 1100)
          << QStringLiteral("      TabIndex        =   %1").arg(c)
          << QStringLiteral("      Top             =   5880")
          << QStringLiteral("      Width           =   1000") << QStringLiteral("   End");
    }
    l << "End" << QStringLiteral("Attribute VB_Name = \"%1\"").arg(form_name)
      << "Attribute VB_GlobalNameSpace = False"
      << "Attribute VB_Creatable = False"
      << "Attribute VB_PredeclaredId = True"
      << "Attribute VB_Exposed = False";
    return l;
}

QStringList source_lines(QStringList head, int lines, int procedures)
{
    head += declarations();
    // Each procedure costs a header line and an End line besides its body. `lines` has to cover
    // this fixed part, and `procedures` must not be zero, as it divides below.
    const int fixed = int(head.size()) + 2 * procedures;
    const int body_total = lines - fixed;
    const int average = body_total / procedures;
    int written = 0;
    for (int k = 0; k < procedures; ++k) {
        // Lengths swing around the average in steps of a quarter, and five in a row cancel out.
        // With the 83 lines of designer_block() as head, 32766 lines and 120 procedures leave
        // 32402 body lines: the average is 270, and the bodies run 136, 203, 270, 337, 404.
        int body = average + ((k % 5) - 2) * (average / 4);
        if (k == procedures - 1)
            body = body_total - written;
        // Counted before the switch may shorten the body: the second header line of a continued
        // Function takes the place of one body line, so the last procedure, which gets the
        // remainder, still brings the total to `lines`.
        written += body;
        QString end;
        switch (k % 3) {
        case 0:
            head << QStringLiteral("Private Sub cmdAction%1_Click()").arg(k);
            end = QStringLiteral("End Sub");
            break;
        case 1:
            head << QStringLiteral("Function 合計%1(ByVal n As Long, _").arg(k)
                 << QStringLiteral("\t\tByVal 税率 As Double) As Long");
            end = QStringLiteral("End Function");
            --body;
            break;
        default:
            head << QStringLiteral("Public Function GetItemText%1(ByVal idx As Integer) As String")
                        .arg(k);
            end = QStringLiteral("End Function");
            break;
        }
        for (int n = 0; n < body; ++n)
            head << body_line(k, n);
        head << end;
    }
    return head;
}

void write_cp932(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encode_ansi(line, 932) + "\r\n";
    QFile f(path);
    // A short write counts as a failure too, and qFatal() ends the program, so no benchmark goes
    // on with a partial source.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}
