VERSION 5.00
Begin VB.Form frmList 
   Caption         =   "住所の一覧"
   ClientHeight    =   3600
   ClientLeft      =   60
   ClientTop       =   345
   ClientWidth     =   4680
   LinkTopic       =   "Form1"
   ScaleHeight     =   3600
   ScaleWidth      =   4680
   StartUpPosition =   1  'ｵｰﾅｰ ﾌｫｰﾑの中央
   Begin VB.ListBox lstItems 
      Height          =   3300
      Left            =   120
      TabIndex        =   0
      Top             =   120
      Width           =   4455
   End
End
Attribute VB_Name = "frmList"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

Private Sub Form_Load()
	Dim i As Integer	' カウンタ
    ' メイン画面の一覧を写す
    For i = 0 To frmMain.lstAddress.ListCount - 1
        lstItems.AddItem frmMain.lstAddress.List(i)
    Next i
End Sub

Private Sub lstItems_DblClick()
    Unload Me
End Sub
