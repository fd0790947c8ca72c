VERSION 5.00
Begin VB.Form frmEdit 
   BorderStyle     =   3  '固定ﾀﾞｲｱﾛｸﾞ
   Caption         =   "住所の編集"
   ClientHeight    =   2160
   ClientLeft      =   45
   ClientTop       =   330
   ClientWidth     =   5040
   LinkTopic       =   "Form1"
   MaxButton       =   0   'False
   MinButton       =   0   'False
   ScaleHeight     =   2160
   ScaleWidth      =   5040
   ShowInTaskbar   =   0   'False
   StartUpPosition =   1  'ｵｰﾅｰ ﾌｫｰﾑの中央
   Begin VB.TextBox txtName 
      Height          =   270
      Left            =   1080
      TabIndex        =   1
      Top             =   240
      Width           =   3735
   End
   Begin VB.TextBox txtAddress 
      Height          =   270
      Left            =   1080
      TabIndex        =   3
      Top             =   720
      Width           =   3735
   End
   Begin VB.CommandButton cmdOK 
      Caption         =   "OK"
      Default         =   -1  'True
      Height          =   375
      Left            =   2160
      TabIndex        =   4
      Top             =   1560
      Width           =   1215
   End
   Begin VB.CommandButton cmdCancel 
      Cancel          =   -1  'True
      Caption         =   "ｷｬﾝｾﾙ"
      Height          =   375
      Left            =   3600
      TabIndex        =   5
      Top             =   1560
      Width           =   1215
   End
   Begin VB.Label lblAddress 
      Caption         =   "住所:"
      Height          =   255
      Left            =   120
      TabIndex        =   2
      Top             =   750
      Width           =   855
   End
   Begin VB.Label lblName 
      Caption         =   "氏名:"
      Height          =   255
      Left            =   120
      TabIndex        =   0
      Top             =   270
      Width           =   855
   End
End
Attribute VB_Name = "frmEdit"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit ' 宣言を強制

' 住所 1 件を編集する画面

Private Subtotal As Long	' 入力された文字数の小計
Private m_Index As Integer

Private Sub Form_Load()
    ' 選択中の氏名を表示する
    txtName.Text = frmMain.lstAddress.Text
    txtAddress.Text = ""
    m_Index = frmMain.lstAddress.ListIndex
    Subtotal = 0
End Sub

Private Sub txtName_Change()
    Subtotal = Len(txtName.Text) + Len(txtAddress.Text)
End Sub

Private Sub cmdOK_Click()
    If Not frmMain.CheckName(txtName.Text) Then
        MsgBox "氏名を入力してください。", vbExclamation, APP_TITLE
        txtName.SetFocus
        Exit Sub
    End If
    Unload Me
End Sub

Private Sub cmdCancel_Click()
    Unload Me
End Sub

Public Function GetSubtotal() As Long
    GetSubtotal = Subtotal
End Function

Function IsZip(ByVal s As String) As Boolean
	Dim i As Integer	' カウンタ
    ' 郵便番号 (999-9999 の形) か調べる
    IsZip = False
    If Len(s) <> 8 Then Exit Function
    For i = 1 To 8
        If i = 4 Then
            If Mid$(s, i, 1) <> "-" Then Exit Function
        ElseIf Not (Mid$(s, i, 1) Like "#") Then
            Exit Function
        End If
    Next i
    IsZip = True
End Function
