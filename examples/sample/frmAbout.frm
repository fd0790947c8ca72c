VERSION 5.00
Begin VB.Form frmAbout 
   BorderStyle     =   3  '固定ﾀﾞｲｱﾛｸﾞ
   Caption         =   "バージョン情報"
   ClientHeight    =   1920
   ClientLeft      =   45
   ClientTop       =   330
   ClientWidth     =   4320
   LinkTopic       =   "Form1"
   MaxButton       =   0   'False
   MinButton       =   0   'False
   ScaleHeight     =   1920
   ScaleWidth      =   4320
   ShowInTaskbar   =   0   'False
   StartUpPosition =   1  'ｵｰﾅｰ ﾌｫｰﾑの中央
   Begin VB.CommandButton cmdOK 
      Caption         =   "OK"
      Default         =   -1  'True
      Height          =   375
      Left            =   2880
      TabIndex        =   0
      Top             =   1380
      Width           =   1215
   End
   Begin VB.Label lblVersion 
      Caption         =   "バージョン"
      Height          =   255
      Left            =   240
      TabIndex        =   2
      Top             =   720
      Width           =   3855
   End
   Begin VB.Label lblTitle 
      Caption         =   "サンプル住所録"
      Height          =   255
      Left            =   240
      TabIndex        =   1
      Top             =   240
      Width           =   3855
   End
End
Attribute VB_Name = "frmAbout"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

Private Sub Form_Load()
    ' 題名と版を表示する
    lblTitle.Caption = App.Title
    lblVersion.Caption = "バージョン " & App.Major & "." & App.Minor & "." & App.Revision
End Sub

Private Sub cmdOK_Click()
    Unload Me
End Sub
