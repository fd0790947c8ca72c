' SYNTAX TEST "source.vb6" "a form: the designer block, then Attribute lines and code"
VERSION 5.00
'<------- keyword.other.designer.vb6
'       ^^^^ constant.numeric.decimal.vb6
Object = "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0"; "MSCOMCTL.OCX"
'<------ meta.designer.object.vb6 keyword.other.designer.vb6
'        ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ string.quoted.double.vb6
Begin VB.Form frm受注 
'<----- meta.designer.vb6 keyword.other.designer.vb6
'     ^^^^^^^ entity.name.type.control.vb6
'             ^^^^^ entity.name.variable.control.vb6
   AutoRedraw      =   -1  'True
'  ^^^^^^^^^^ variable.other.property.vb6
'                  ^ keyword.operator.vb6
'                      ^^ constant.numeric.decimal.vb6
'                          ^^^^^ comment.line.apostrophe.vb6
   Caption         =   "受注入力"
'                      ^^^^^^ string.quoted.double.vb6
   ClientHeight    =   3150
'                      ^^^^ constant.numeric.decimal.vb6
   BackColor       =   &H8000000F&
'                      ^^^^^^^^^^^ constant.numeric.hex.vb6
   Icon            =   "frm受注.frx":0000
'                      ^^^^^^^^^^^ string.quoted.double.vb6
'                                 ^ punctuation.separator.vb6
'                                  ^^^^ constant.numeric.offset.vb6
   BeginProperty Font {0BE35203-8F91-11CE-9DE3-00AA004BB851} 
'  ^^^^^^^^^^^^^ meta.designer.group.vb6 keyword.other.designer.vb6
'                ^^^^ variable.other.property.vb6
'                     ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ constant.other.guid.vb6
      Name            =   "ＭＳ Ｐゴシック"
'     ^^^^ variable.other.property.vb6 - keyword
      Size            =   9.75
'                         ^^^^ constant.numeric.decimal.vb6
      Italic          =   0   'False
'                             ^^^^^^ comment.line.apostrophe.vb6
   EndProperty
'  ^^^^^^^^^^^ keyword.other.designer.vb6
   Begin MSComctlLib.ListView lv明細 
'  ^^^^^ meta.designer.vb6 meta.designer.vb6 keyword.other.designer.vb6
'        ^^^^^^^^^^^^^^^^^^^^ entity.name.type.control.vb6
'                             ^^^^ entity.name.variable.control.vb6
      Height          =   2535
      Text            =   "End"
'     ^^^^ variable.other.property.vb6 - keyword
'                         ^^^^^ string.quoted.double.vb6
   End
'  ^^^ meta.designer.vb6 meta.designer.vb6 keyword.other.designer.vb6
   Begin VB.CommandButton cmd閉じる 
      Caption         =   "閉じる(&C)"
'                         ^^^^^^^^ string.quoted.double.vb6
      Index           =   0
   End
   StartUpPosition =   1  'CenterOwner
'  ^^^^^^^^^^^^^^^ meta.designer.vb6 variable.other.property.vb6
End
'<--- meta.designer.vb6 keyword.other.designer.vb6
Attribute VB_Name = "frm受注"
'<--------- meta.attribute.vb6 keyword.other.attribute.vb6
'         ^^^^^^^ variable.other.attribute.vb6 - meta.designer
'                   ^^^^^^^ string.quoted.double.vb6
Attribute VB_PredeclaredId = True
'                            ^^^^ constant.language.vb6
Option Explicit
'<------ keyword.other.vb6 - meta.designer

Private Sub cmd閉じる_Click(Index As Integer)
'           ^^^^^^^^^^ entity.name.function.vb6
    Dim sql As String
    sql = "SELECT [受注].[番号]" & vbCrLf & _
          "FROM 受注 WHERE 名前 Like ""田中%"";"
'         ^^^^^^^^^^^^^^^^^^^^^^^^^ string.quoted.double.vb6
'                                ^^ constant.character.escape.quote.vb6
'   sql = "SELECT [受注].*" & vbCrLf & _
          "FROM 受注" & vbCrLf
'         ^^^^^^^^^^^^^^^^^^^^ comment.line.apostrophe.vb6 - string
    Unload Me
'   ^^^^^^ keyword.other.vb6
'          ^^ variable.language.me.vb6
End Sub
'<------- keyword.control.end.vb6 - comment
