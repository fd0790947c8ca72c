' SYNTAX TEST "source.vb6" "keywords, comments, strings, numbers, dates, continuations"
Attribute VB_Name = "modBasics"
Option Explicit
'<------ keyword.other.vb6
'      ^^^^^^^^ keyword.other.vb6

Private Const MASK As Long = &HFF&
'<------- storage.modifier.vb6
'       ^^^^^ storage.type.vb6
'                            ^^^^^ constant.numeric.hex.vb6
Private Const PERMS As Long = &O755
'                             ^^^^^ constant.numeric.octal.vb6
Private Const HALF As Double = 0.5#
'                              ^^^^ constant.numeric.decimal.vb6

Public Function 合計金額(ByVal 単価 As Currency, ByVal 数量 As Long) As Currency
'<------ storage.modifier.vb6
'      ^^^^^^^^ storage.type.function.vb6
'               ^^^^ entity.name.function.vb6
'                    ^^^^^ storage.modifier.vb6
'                             ^^ keyword.other.vb6
'                                ^^^^^^^^ support.type.primitive.vb6
    合計金額 = 単価 * 数量
'   ^^^^ - keyword entity
'             ^ keyword.operator.vb6
End Function
'<------------ keyword.control.end.vb6

Public Sub Sample()
    Dim s As String, d As Date
    s = "It's ""quoted"" ' not a comment"
'       ^ punctuation.definition.string.begin.vb6
'        ^^^^ string.quoted.double.vb6 - comment
'             ^^ constant.character.escape.quote.vb6
'                       ^^^^^^^^^^^^^^^ string.quoted.double.vb6 - comment
'                                       ^ punctuation.definition.string.end.vb6
    d = #1/2/2000#
'       ^^^^^^^^^^ constant.other.date.vb6
    d = #12:30:00 PM#
'       ^^^^^^^^^^^^^ constant.other.date.vb6
    d = #1/2/2000 10:15 AM#
'       ^^^^^^^^^^^^^^^^^^^ constant.other.date.vb6
    s = "a": Rem the rest is a comment: End Sub
'          ^ punctuation.separator.statement.vb6
'            ^^^ comment.line.rem.vb6 keyword.other.rem.vb6
'                ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ comment.line.rem.vb6 - keyword.control
    Rem a Rem at the start of a statement
'   ^^^ comment.line.rem.vb6
    Remark = 1
'   ^^^^^^ - comment
    s = "one" & _
'             ^ keyword.operator.vb6
'               ^ punctuation.separator.continuation.line.vb6
        "two"
'       ^^^^^ string.quoted.double.vb6
    ' End Sub inside a comment is no end
'   ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ comment.line.apostrophe.vb6 - keyword
    s = Text1.Text & Me.Caption
'             ^^^^ variable.other.member.vb6 - keyword
'                    ^^ variable.language.me.vb6
'                       ^^^^^^^ variable.other.member.vb6
    If s = "" Then Exit Sub Else s = Left$(s, 1)
'   ^^ keyword.control.vb6
'             ^^^^ keyword.control.vb6
'                  ^^^^ keyword.control.vb6
'                                    ^^^^^ - keyword
    Open "x.txt" For Input As #1
'   ^^^^ keyword.other.vb6
'                             ^ - constant.other.date
'                              ^ constant.numeric.decimal.vb6
    Print #1, 1.5E+3, 42&, 7%
'             ^^^^^^ constant.numeric.decimal.vb6
'                     ^^^ constant.numeric.decimal.vb6
'                          ^^ constant.numeric.decimal.vb6
    On Error GoTo 失敗
'   ^^ keyword.control.vb6
'      ^^^^^ keyword.control.vb6
'            ^^^^ keyword.control.vb6
'                 ^^ - keyword
    Exit Sub
失敗:
'<-- entity.name.label.vb6
' ^ punctuation.separator.label.vb6
    If IsNull(s) Or s Is Nothing Then s = Empty
'                ^^ keyword.operator.logical.vb6
'                     ^^ keyword.operator.word.vb6
'                        ^^^^^^^ constant.language.vb6
End Sub
'<------- keyword.control.end.vb6

#If Win32 Then
'<--- keyword.control.directive.vb6
Private Declare Function GetTickCount Lib "kernel32" () As Long
'       ^^^^^^^ storage.type.declare.vb6
'                        ^^^^^^^^^^^^ entity.name.function.vb6
'                                     ^^^ storage.type.vb6
#End If
'<------- keyword.control.directive.vb6

Public Property Get 件数() As Long
'      ^^^^^^^^^^^^ storage.type.function.vb6
'                   ^^ entity.name.function.vb6
Attribute 件数.VB_UserMemId = 0
'<--------- keyword.other.attribute.vb6
'         ^^^^^^^^^^^^^^^ variable.other.attribute.vb6
'                           ^ constant.numeric.decimal.vb6
End Property

Private Type 明細
'       ^^^^ storage.type.vb6
'            ^^ entity.name.type.vb6
    名前 As String * 20
End Type
