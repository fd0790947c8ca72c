Attribute VB_Name = "modCommon"
Option Explicit

' ‹¤’Ê‚Ì’è”‚Æˆ—

Public Const APP_TITLE As String = "ƒTƒ“ƒvƒ‹ZŠ˜^"

' ZŠƒtƒ@ƒCƒ‹‚ð“Ç‚Ýž‚Þ (1 s = Ž–¼ TAB ZŠ)
Public Function LoadAddress(ByVal sFile As String, items As Collection) As Integer
    Dim f As Integer
    Dim sLine As String
    Dim p As Integer
    Dim it As clsItem
    If Dir$(sFile) = "" Then Exit Function
    f = FreeFile
    Open sFile For Input As #f
    Do While Not EOF(f)
        Line Input #f, sLine
        p = InStr(sLine, vbTab)
        If p > 0 Then
            Set it = New clsItem
            it.Name = Left$(sLine, p - 1)
            it.Address = Mid$(sLine, p + 1)
            items.Add it
        End If
    Loop
    Close #f
    LoadAddress = items.Count
End Function
