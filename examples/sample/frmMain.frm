VERSION 5.00
Begin VB.Form frmMain 
   BorderStyle     =   1  '固定(実線)
   Caption         =   "住所録"
   ClientHeight    =   4560
   ClientLeft      =   150
   ClientTop       =   720
   ClientWidth     =   6360
   BeginProperty Font 
      Name            =   "ＭＳ Ｐゴシック"
      Size            =   9
      Charset         =   128
      Weight          =   400
      Underline       =   0   'False
      Italic          =   0   'False
      Strikethrough   =   0   'False
   EndProperty
   LinkTopic       =   "Form1"
   MaxButton       =   0   'False
   ScaleHeight     =   4560
   ScaleWidth      =   6360
   StartUpPosition =   3  'Windows の既定値
   Begin VB.CommandButton cmdOK 
      Caption         =   "閉じる"
      Height          =   375
      Left            =   4920
      TabIndex        =   1
      Top             =   4080
      Width           =   1335
   End
   Begin VB.ListBox lstAddress 
      Height          =   3660
      Left            =   120
      Sorted          =   -1  'True
      TabIndex        =   0
      Top             =   120
      Width           =   6135
   End
   Begin VB.Menu mnuFile 
      Caption         =   "ﾌｧｲﾙ(&F)"
      Begin VB.Menu mnuFileList 
         Caption         =   "一覧表示(&L)..."
      End
   End
   Begin VB.Menu mnuHelp 
      Caption         =   "ﾍﾙﾌﾟ(&H)"
      Begin VB.Menu mnuHelpAbout 
         Caption         =   "バージョン情報(&A)..."
      End
   End
End
Attribute VB_Name = "frmMain"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

' 住所録のメイン画面 (住所データは App.Path の address.txt)

Private Declare Function GetTickCount Lib "kernel32" () As Long

Private Const DATA_FILE As String = "address.txt"

Private m_Count As Integer	' 登録件数
Dim m_Name As String		' 選択中の氏名
Private m_Items As Collection

Private Sub Form_Load()
	Dim i As Integer	' カウンタ
    ' 住所を読み込む
    Set m_Items = New Collection
    m_Count = 0
    ' --- 旧版の処理はここまで ---
    ' End Sub
    m_Count = LoadAddress(App.Path & "\" & DATA_FILE, m_Items)
    For i = 1 To m_Count
        lstAddress.AddItem m_Items(i).Name
    Next i
    RefreshList
End Sub

Private Sub cmdOK_Click()
    ' 画面を閉じる
    Unload Me
End Sub

Private Sub lstAddress_DblClick()
    If lstAddress.ListIndex < 0 Then
        MsgBox "編集する住所を選んでください。", vbExclamation, APP_TITLE
        Exit Sub
    End If
    m_Name = lstAddress.Text
    frmEdit.Show vbModal, Me
    RefreshList
End Sub

Private Sub mnuFileList_Click()
    ' 一覧表示の画面を開く
    frmList.Show vbModal, Me
End Sub

Private Sub mnuHelpAbout_Click()
    frmAbout.Show vbModal, Me
End Sub

Function CheckName(ByVal s As String) As Boolean
	' 氏名が空でないか調べる
    s = Trim$(s)
' End Function
    If Len(s) = 0 Then
        CheckName = False
        Exit Function
    End If
    CheckName = (InStr(s, vbTab) = 0)
End Function

Public Function GetCount() As Integer
    GetCount = m_Count
End Function

Public Sub RefreshList()
    ' 件数を題名に表示する
    Me.Caption = "住所録 (" & CStr(m_Count) & " 件)"
End Sub

Property Get Count() As Integer
    Count = m_Count
End Property

    Private Sub Helper()
        ' 字下げされたプロシージャ
        Debug.Print "Helper: "; GetTickCount()
    End Sub

Sub Plain()
	Dim n As Long	' 文字数の合計
    n = Calc()
    Debug.Print "Plain: "; n
End Sub

Private Function Calc() As Long
    ' 氏名でソートした一覧の文字数を数える
	Dim i As Integer	' カウンタ
    Dim total As Long
    For i = 1 To m_Count
        total = total + Len(m_Items(i).Name)
    Next i
    Calc = total
End Function
