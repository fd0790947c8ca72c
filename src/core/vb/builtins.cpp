/*
 * Turns a fixed table of VB's built-in functions, statements, keywords, constants and objects into
 * a list of entries, and finds one of them by name. The rows are plain C strings; the first call
 * of either public function converts them to Qt strings, derives the names and parameter lists
 * that the rows leave out, and indexes the entries by case-folded name. Later calls read that same
 * list and index, which do not change once built. A lookup folds the name given to it in the same
 * way as the stored keys, after dropping a type suffix such as the $ of "Left$".
 */
#include "core/vb/builtins.h"

#include "core/vb/signature_help.h"

#include <QHash>

namespace mokuji {

namespace {

// One line of the table in its raw form, before table() makes a Builtin of it. The members are an
// enum value and pointers to string literals, so the array is filled in at compile time and needs
// no code to run before its first use. The initializers below are positional: a member added or
// moved here changes the meaning of the strings in each row.
struct Row {
    // More than a label: a Function row has its parameter list cut out of the signature when the
    // table is built, and the other kinds do not.
    Builtin_Kind kind;
    // The function rows leave this null. The other rows spell it out, because the first word of
    // their signature is often not the name: "Case Else" would come out as "Case", "Option Base"
    // as "Option", and "[Let] VarName = Expression" as "[Let]". The name is also what the lookup
    // key is made from, so two rows with one name, whatever its case, share a key.
    const char *name; // nullptr: the signature's first word
    // The form of the call, with optional parts in brackets. In a function row the text is also
    // parsed: the name ends at the first "(" or blank, and the parameters start at the first "(".
    // So a function's signature has to begin with its name, with nothing before it. In the other
    // rows the text is passed on as it stands.
    const char *signature;
    // Passed on unparsed. A value given here, such as the 3 of vbAbort, is part of the sentence
    // and is held nowhere else in the row.
    const char *description;
};

// One-letter names for the first column of the table, local to this file. The function rows stand
// ahead of the others, and that order has an effect: when a function and a statement have the same
// name, the lookup gives the function.
constexpr Builtin_Kind F = Builtin_Kind::Function;
// Names of this kind can be several words with single blanks between them, as in "On Error Resume
// Next", or end in a blank and a "#", as in "Print #". The lookup compares the whole text, so
// "Exit", "Exit Do" and "Exit For" are separate entries and none of them stands in for another.
constexpr Builtin_Kind S = Builtin_Kind::Statement;
// Words used inside expressions. They take no arguments, so name and signature are the same text
// in these rows.
constexpr Builtin_Kind K = Builtin_Kind::Keyword;
// The signature repeats the name here too. Where a row tells the constant's value, it does so in
// the description, for people to read; no code takes the number from it.
constexpr Builtin_Kind C = Builtin_Kind::Constant;
// Members such as App.Path are mentioned in the description and have no entries of their own, so
// looking up "Path" finds nothing.
constexpr Builtin_Kind O = Builtin_Kind::Object;

// clang-format off
const Row rows[] = {
    {F, nullptr, "Abs(Number)", "Returns the absolute value of a number."},
    {F, nullptr, "Array(ParamArray ArgList() As Variant)", "Returns a Variant holding an array of the arguments."},
    {F, nullptr, "Asc(String As String) As Integer", "Returns the character code of the first character of a string."},
    {F, nullptr, "AscB(String As String) As Integer", "Returns the first byte of a string."},
    {F, nullptr, "AscW(String As String) As Integer", "Returns the Unicode code of the first character of a string."},
    {F, nullptr, "Atn(Number As Double) As Double", "Returns the arctangent of a number, in radians."},
    {F, nullptr, "CallByName(Object As Object, ProcName As String, CallType As VbCallType, Args() As Variant)", "Calls a method or property of an object by its name."},
    {F, nullptr, "CBool(Expression) As Boolean", "Converts an expression to a Boolean."},
    {F, nullptr, "CByte(Expression) As Byte", "Converts an expression to a Byte."},
    {F, nullptr, "CCur(Expression) As Currency", "Converts an expression to a Currency."},
    {F, nullptr, "CDate(Expression) As Date", "Converts an expression to a Date."},
    {F, nullptr, "CDbl(Expression) As Double", "Converts an expression to a Double."},
    {F, nullptr, "CDec(Expression)", "Converts an expression to a Variant of subtype Decimal."},
    {F, nullptr, "Choose(Index As Single, ParamArray Choice() As Variant)", "Returns the argument at position Index of the choices (1 for the first)."},
    {F, nullptr, "Chr(CharCode As Long)", "Returns the character of a character code."},
    {F, nullptr, "ChrB(CharCode As Byte)", "Returns a string of one byte."},
    {F, nullptr, "ChrW(CharCode As Long)", "Returns the character of a Unicode code."},
    {F, nullptr, "CInt(Expression) As Integer", "Converts an expression to an Integer, rounding halves to even."},
    {F, nullptr, "CLng(Expression) As Long", "Converts an expression to a Long, rounding halves to even."},
    {F, nullptr, "Command()", "Returns the command line the program was started with, after its name."},
    {F, nullptr, "Cos(Number As Double) As Double", "Returns the cosine of an angle in radians."},
    {F, nullptr, "CreateObject(Class As String, [ServerName As String])", "Creates an ActiveX object of a class (\"Scripting.FileSystemObject\")."},
    {F, nullptr, "CSng(Expression) As Single", "Converts an expression to a Single."},
    {F, nullptr, "CStr(Expression) As String", "Converts an expression to a String."},
    {F, nullptr, "CurDir([Drive])", "Returns the current folder of a drive."},
    {F, nullptr, "CVar(Expression)", "Converts an expression to a Variant."},
    {F, nullptr, "CVErr(Expression)", "Returns a Variant of subtype Error holding an error number."},
    {F, nullptr, "Date", "Returns the current system date."},
    {F, nullptr, "DateAdd(Interval As String, Number As Double, Date)", "Adds a number of intervals (\"yyyy\", \"m\", \"d\", \"h\", \"n\", \"s\"...) to a date."},
    {F, nullptr, "DateDiff(Interval As String, Date1, Date2, [FirstDayOfWeek As VbDayOfWeek = vbSunday], [FirstWeekOfYear As VbFirstWeekOfYear = vbFirstJan1])", "Returns the number of intervals between two dates."},
    {F, nullptr, "DatePart(Interval As String, Date, [FirstDayOfWeek As VbDayOfWeek = vbSunday], [FirstWeekOfYear As VbFirstWeekOfYear = vbFirstJan1])", "Returns one part of a date (year, quarter, week, hour...)."},
    {F, nullptr, "DateSerial(Year As Integer, Month As Integer, Day As Integer)", "Returns the date of a year, month and day."},
    {F, nullptr, "DateValue(Date As String)", "Returns the date a string writes."},
    {F, nullptr, "Day(Date)", "Returns the day of the month of a date, 1 to 31."},
    {F, nullptr, "Dir([PathName], [Attributes As VbFileAttribute = vbNormal]) As String", "Returns the first file matching a pattern, then the next one on each call without arguments."},
    {F, nullptr, "DoEvents() As Integer", "Lets Windows process the pending events before the code goes on."},
    {F, nullptr, "Environ(Expression)", "Returns the value of an environment variable, by name or by number."},
    {F, nullptr, "EOF(FileNumber As Integer) As Boolean", "Returns True when the end of an open file has been reached."},
    {F, nullptr, "Error([ErrorNumber])", "Returns the message of an error number."},
    {F, nullptr, "Exp(Number As Double) As Double", "Returns e raised to a power."},
    {F, nullptr, "FileAttr(FileNumber As Integer, [ReturnType As Integer = 1]) As Long", "Returns the mode an open file was opened in."},
    {F, nullptr, "FileDateTime(PathName As String)", "Returns the date and time a file was last written."},
    {F, nullptr, "FileLen(PathName As String) As Long", "Returns the size of a file in bytes."},
    {F, nullptr, "Filter(SourceArray, Match As String, [Include As Boolean = True], [Compare As VbCompareMethod = vbBinaryCompare])", "Returns the strings of an array that hold (or do not hold) a string."},
    {F, nullptr, "Fix(Number)", "Returns the integer part of a number, dropping the fraction toward zero."},
    {F, nullptr, "Format(Expression, [Format], [FirstDayOfWeek As VbDayOfWeek = vbSunday], [FirstWeekOfYear As VbFirstWeekOfYear = vbFirstJan1])", "Returns an expression formatted as a format string says (\"0.00\", \"yyyy/mm/dd\")."},
    {F, nullptr, "FormatCurrency(Expression, [NumDigitsAfterDecimal As Long = -1], [IncludeLeadingDigit As VbTriState = vbUseDefault], [UseParensForNegativeNumbers As VbTriState = vbUseDefault], [GroupDigits As VbTriState = vbUseDefault]) As String", "Returns an expression formatted as currency."},
    {F, nullptr, "FormatDateTime(Expression, [NamedFormat As VbDateTimeFormat = vbGeneralDate]) As String", "Returns an expression formatted as a date or time."},
    {F, nullptr, "FormatNumber(Expression, [NumDigitsAfterDecimal As Long = -1], [IncludeLeadingDigit As VbTriState = vbUseDefault], [UseParensForNegativeNumbers As VbTriState = vbUseDefault], [GroupDigits As VbTriState = vbUseDefault]) As String", "Returns an expression formatted as a number."},
    {F, nullptr, "FormatPercent(Expression, [NumDigitsAfterDecimal As Long = -1], [IncludeLeadingDigit As VbTriState = vbUseDefault], [UseParensForNegativeNumbers As VbTriState = vbUseDefault], [GroupDigits As VbTriState = vbUseDefault]) As String", "Returns an expression formatted as a percentage."},
    {F, nullptr, "FreeFile([RangeNumber]) As Integer", "Returns the next file number free for Open."},
    {F, nullptr, "GetAllSettings(AppName As String, Section As String)", "Returns every key and value of a section of the program's registry settings."},
    {F, nullptr, "GetAttr(PathName As String) As VbFileAttribute", "Returns the attributes of a file or folder."},
    {F, nullptr, "GetObject([PathName], [Class])", "Returns an ActiveX object from a file or a running instance."},
    {F, nullptr, "GetSetting(AppName As String, Section As String, Key As String, [Default]) As String", "Returns a value of the program's registry settings."},
    {F, nullptr, "Hex(Number)", "Returns a number written in hexadecimal."},
    {F, nullptr, "Hour(Time)", "Returns the hour of a time, 0 to 23."},
    {F, nullptr, "IIf(Expression, TruePart, FalsePart)", "Returns TruePart when the expression is True, else FalsePart; both are evaluated."},
    {F, nullptr, "IMEStatus() As VbIMEStatus", "Returns the state of the input method editor."},
    {F, nullptr, "Input(Number As Long, FileNumber As Integer)", "Returns a number of characters read from an open file."},
    {F, nullptr, "InputB(Number As Long, FileNumber As Integer)", "Returns a number of bytes read from an open file."},
    {F, nullptr, "InputBox(Prompt, [Title], [Default], [XPos], [YPos], [HelpFile], [Context]) As String", "Shows a prompt in a dialog and returns the text typed."},
    {F, nullptr, "InStr([Start], [String1], [String2], [Compare As VbCompareMethod = vbBinaryCompare])", "Returns the position of the first String2 in String1, 0 when there is none."},
    {F, nullptr, "InStrB([Start], [String1], [String2], [Compare As VbCompareMethod = vbBinaryCompare])", "Returns the byte position of one string in another."},
    {F, nullptr, "InStrRev(StringCheck As String, StringMatch As String, [Start As Long = -1], [Compare As VbCompareMethod = vbBinaryCompare]) As Long", "Returns the position of the last StringMatch in StringCheck, 0 when there is none."},
    {F, nullptr, "Int(Number)", "Returns the integer part of a number, rounding down."},
    {F, nullptr, "IsArray(VarName) As Boolean", "Returns True when a variable is an array."},
    {F, nullptr, "IsDate(Expression) As Boolean", "Returns True when an expression can be converted to a date."},
    {F, nullptr, "IsEmpty(Expression) As Boolean", "Returns True when a Variant has not been initialized."},
    {F, nullptr, "IsError(Expression) As Boolean", "Returns True when an expression is an error value."},
    {F, nullptr, "IsMissing(ArgName) As Boolean", "Returns True when an Optional Variant argument was not passed."},
    {F, nullptr, "IsNull(Expression) As Boolean", "Returns True when an expression is Null."},
    {F, nullptr, "IsNumeric(Expression) As Boolean", "Returns True when an expression can be read as a number."},
    {F, nullptr, "IsObject(Expression) As Boolean", "Returns True when an expression refers to an object."},
    {F, nullptr, "Join(SourceArray, [Delimiter]) As String", "Returns the strings of an array joined by a delimiter (a blank by default)."},
    {F, nullptr, "LBound(Arrayname, [Dimension As Long = 1]) As Long", "Returns the lowest subscript of a dimension of an array."},
    {F, nullptr, "LCase(String)", "Returns a string in lowercase."},
    {F, nullptr, "Left(String, Length As Long)", "Returns the first Length characters of a string."},
    {F, nullptr, "LeftB(String, Length As Long)", "Returns the first Length bytes of a string."},
    {F, nullptr, "Len(Expression)", "Returns the number of characters of a string, or the bytes a variable takes."},
    {F, nullptr, "LenB(Expression)", "Returns the number of bytes of a string or variable."},
    {F, nullptr, "LoadPicture([FileName], [Size], [ColorDepth], [X], [Y]) As IPictureDisp", "Loads a picture from a file; without a file name, returns an empty picture."},
    {F, nullptr, "LoadResData(id, type)", "Returns data of the program's resource file as a Byte array."},
    {F, nullptr, "LoadResPicture(id, restype As Integer) As IPictureDisp", "Returns a bitmap, icon or cursor of the program's resource file."},
    {F, nullptr, "LoadResString(id As Long) As String", "Returns a string of the program's resource file."},
    {F, nullptr, "Loc(FileNumber As Integer) As Long", "Returns the current read or write position in an open file."},
    {F, nullptr, "LOF(FileNumber As Integer) As Long", "Returns the size in bytes of an open file."},
    {F, nullptr, "Log(Number As Double) As Double", "Returns the natural logarithm of a number."},
    {F, nullptr, "LTrim(String)", "Returns a string without its leading blanks."},
    {F, nullptr, "Mid(String, Start As Long, [Length])", "Returns Length characters of a string from position Start (to its end without Length)."},
    {F, nullptr, "MidB(String, Start As Long, [Length])", "Returns Length bytes of a string from byte Start."},
    {F, nullptr, "Minute(Time)", "Returns the minute of a time, 0 to 59."},
    {F, nullptr, "Month(Date)", "Returns the month of a date, 1 to 12."},
    {F, nullptr, "MonthName(Month As Long, [Abbreviate As Boolean = False]) As String", "Returns the name of a month."},
    {F, nullptr, "MsgBox(Prompt, [Buttons As VbMsgBoxStyle = vbOKOnly], [Title], [HelpFile], [Context]) As VbMsgBoxResult", "Shows a message in a dialog and returns the button clicked."},
    {F, nullptr, "Now", "Returns the current system date and time."},
    {F, nullptr, "Oct(Number)", "Returns a number written in octal."},
    {F, nullptr, "Partition(Number, Start, Stop, Interval)", "Returns the range (\"10:19\") a number falls in."},
    {F, nullptr, "QBColor(Color As Integer) As Long", "Returns the RGB colour of one of the 16 QuickBasic colours (0 to 15)."},
    {F, nullptr, "Replace(Expression As String, Find As String, Replace As String, [Start As Long = 1], [Count As Long = -1], [Compare As VbCompareMethod = vbBinaryCompare]) As String", "Returns a string with each Find replaced by Replace."},
    {F, nullptr, "RGB(Red As Integer, Green As Integer, Blue As Integer) As Long", "Returns the colour value of red, green and blue parts (0 to 255 each)."},
    {F, nullptr, "Right(String, Length As Long)", "Returns the last Length characters of a string."},
    {F, nullptr, "RightB(String, Length As Long)", "Returns the last Length bytes of a string."},
    {F, nullptr, "Rnd([Number]) As Single", "Returns a random number at least 0 and less than 1."},
    {F, nullptr, "Round(Number, [NumDigitsAfterDecimal As Long])", "Returns a number rounded to a number of decimal places, halves to even."},
    {F, nullptr, "RTrim(String)", "Returns a string without its trailing blanks."},
    {F, nullptr, "Second(Time)", "Returns the second of a time, 0 to 59."},
    {F, nullptr, "Seek(FileNumber As Integer) As Long", "Returns the position of the next read or write in an open file."},
    {F, nullptr, "Sgn(Number)", "Returns the sign of a number: 1, 0 or -1."},
    {F, nullptr, "Shell(PathName, [WindowStyle As VbAppWinStyle = vbMinimizedFocus]) As Double", "Starts a program and returns its task ID."},
    {F, nullptr, "Sin(Number As Double) As Double", "Returns the sine of an angle in radians."},
    {F, nullptr, "Space(Number As Long)", "Returns a string of a number of blanks."},
    {F, nullptr, "Split(Expression As String, [Delimiter], [Limit As Long = -1], [Compare As VbCompareMethod = vbBinaryCompare])", "Returns a zero-based array of the parts of a string between delimiters."},
    {F, nullptr, "Sqr(Number As Double) As Double", "Returns the square root of a number."},
    {F, nullptr, "Str(Number)", "Returns a number as a string, with a leading blank for a positive one."},
    {F, nullptr, "StrComp(String1, String2, [Compare As VbCompareMethod = vbBinaryCompare])", "Compares two strings: -1, 0 or 1."},
    {F, nullptr, "StrConv(String, Conversion As VbStrConv, [LocaleID As Long])", "Returns a string converted (vbUpperCase, vbWide, vbKatakana, vbUnicode, vbFromUnicode...)."},
    {F, nullptr, "String(Number As Long, Character)", "Returns a string of a character repeated a number of times."},
    {F, nullptr, "StrReverse(Expression As String) As String", "Returns a string with its characters in reverse order."},
    {F, nullptr, "Switch(ParamArray VarExpr() As Variant)", "Returns the value after the first expression of the pairs that is True."},
    {F, nullptr, "Tan(Number As Double) As Double", "Returns the tangent of an angle in radians."},
    {F, nullptr, "Time", "Returns the current system time."},
    {F, nullptr, "Timer As Single", "Returns the seconds since midnight."},
    {F, nullptr, "TimeSerial(Hour As Integer, Minute As Integer, Second As Integer)", "Returns the time of an hour, minute and second."},
    {F, nullptr, "TimeValue(Time As String)", "Returns the time a string writes."},
    {F, nullptr, "Trim(String)", "Returns a string without its leading and trailing blanks."},
    {F, nullptr, "TypeName(VarName) As String", "Returns the name of the type of a variable (\"Long\", \"TextBox\"...)."},
    {F, nullptr, "UBound(Arrayname, [Dimension As Long = 1]) As Long", "Returns the highest subscript of a dimension of an array."},
    {F, nullptr, "UCase(String)", "Returns a string in uppercase."},
    {F, nullptr, "Val(String As String) As Double", "Returns the number at the start of a string."},
    {F, nullptr, "VarType(VarName) As VbVarType", "Returns the subtype of a variable as a number (vbLong, vbString...)."},
    {F, nullptr, "Weekday(Date, [FirstDayOfWeek As VbDayOfWeek = vbSunday])", "Returns the day of the week of a date, 1 (vbSunday) to 7."},
    {F, nullptr, "WeekdayName(Weekday As Long, [Abbreviate As Boolean = False], [FirstDayOfWeek As VbDayOfWeek = vbUseSystemDayOfWeek]) As String", "Returns the name of a day of the week."},
    {F, nullptr, "Year(Date)", "Returns the year of a date."},

    {S, "AppActivate", "AppActivate Title, [Wait]", "Activates the window of a running program."},
    {S, "Beep", "Beep", "Sounds the computer's bell."},
    {S, "Call", "Call Name[(ArgumentList)]", "Calls a procedure."},
    {S, "Case", "Case ExpressionList", "Begins a branch of a Select Case block."},
    {S, "Case Else", "Case Else", "Begins the branch of a Select Case block that no other Case matched."},
    {S, "ChDir", "ChDir Path", "Changes the current folder."},
    {S, "ChDrive", "ChDrive Drive", "Changes the current drive."},
    {S, "Close", "Close [FileNumberList]", "Closes open files (all of them without a list)."},
    {S, "Const", "Const Name [As Type] = Expression", "Declares a constant."},
    {S, "Declare", "Declare Function Name Lib \"LibName\" [Alias \"AliasName\"] [(ArgList)] [As Type]", "Declares a procedure of a DLL."},
    {S, "Declare Function", "Declare Function Name Lib \"LibName\" [Alias \"AliasName\"] [(ArgList)] [As Type]", "Declares a function of a DLL."},
    {S, "Declare Sub", "Declare Sub Name Lib \"LibName\" [Alias \"AliasName\"] [(ArgList)]", "Declares a procedure of a DLL."},
    {S, "DeleteSetting", "DeleteSetting AppName, [Section], [Key]", "Deletes a section or key of the program's registry settings."},
    {S, "Dim", "Dim VarName[([Subscripts])] [As [New] Type]", "Declares variables."},
    {S, "Do", "Do [{While | Until} Condition]", "Begins a loop that ends at Loop."},
    {S, "Do Until", "Do Until Condition", "Begins a loop that runs until a condition is True."},
    {S, "Do While", "Do While Condition", "Begins a loop that runs while a condition is True."},
    {S, "Else", "Else", "Begins the branch of an If block that no condition matched."},
    {S, "ElseIf", "ElseIf Condition Then", "Begins a branch of an If block with its own condition."},
    {S, "End", "End", "Ends the program at once."},
    {S, "End Enum", "End Enum", "Ends an Enum block."},
    {S, "End Function", "End Function", "Ends a Function."},
    {S, "End If", "End If", "Ends an If block."},
    {S, "End Property", "End Property", "Ends a Property procedure."},
    {S, "End Select", "End Select", "Ends a Select Case block."},
    {S, "End Sub", "End Sub", "Ends a Sub."},
    {S, "End Type", "End Type", "Ends a Type block."},
    {S, "End With", "End With", "Ends a With block."},
    {S, "Enum", "Enum Name", "Begins an enumeration."},
    {S, "Erase", "Erase ArrayList", "Clears fixed arrays and frees dynamic ones."},
    {S, "Event", "Event Name [(ArgList)]", "Declares an event of a class."},
    {S, "Exit", "Exit {Do | For | Function | Property | Sub}", "Leaves a loop or procedure."},
    {S, "Exit Do", "Exit Do", "Leaves a Do loop."},
    {S, "Exit For", "Exit For", "Leaves a For loop."},
    {S, "Exit Function", "Exit Function", "Leaves a Function."},
    {S, "Exit Property", "Exit Property", "Leaves a Property procedure."},
    {S, "Exit Sub", "Exit Sub", "Leaves a Sub."},
    {S, "FileCopy", "FileCopy Source, Destination", "Copies a file."},
    {S, "For", "For Counter = Start To End [Step Step]", "Begins a loop over a counter that ends at Next."},
    {S, "For Each", "For Each Element In Group", "Begins a loop over the elements of a collection or array."},
    {S, "Friend", "Friend {Sub | Function | Property} Name", "Declares a procedure public to the project and hidden from other programs."},
    {S, "Function", "Function Name [(ArgList)] [As Type]", "Begins a procedure that returns a value."},
    {S, "Get", "Get [#]FileNumber, [RecNumber], VarName", "Reads a record from a file opened Random or Binary."},
    {S, "Global", "Global VarName [As Type]", "Declares variables public to the project, in a standard module."},
    {S, "GoSub", "GoSub Line", "Jumps to a line of the procedure and returns at Return."},
    {S, "GoTo", "GoTo Line", "Jumps to a line or label of the procedure."},
    {S, "If", "If Condition Then", "Runs statements when a condition is True."},
    {S, "Implements", "Implements InterfaceName", "Declares that a class implements an interface."},
    {S, "Input #", "Input #FileNumber, VarList", "Reads values from a file opened for Input."},
    {S, "Kill", "Kill PathName", "Deletes files."},
    {S, "Let", "[Let] VarName = Expression", "Assigns a value."},
    {S, "Line Input #", "Line Input #FileNumber, VarName", "Reads one line from a file opened for Input."},
    {S, "Load", "Load Object", "Loads a form or a control of an array without showing it."},
    {S, "Lock", "Lock [#]FileNumber[, RecordRange]", "Locks a file or part of it against other processes."},
    {S, "Loop", "Loop [{While | Until} Condition]", "Ends a Do loop."},
    {S, "Loop Until", "Loop Until Condition", "Ends a Do loop that runs until a condition is True."},
    {S, "Loop While", "Loop While Condition", "Ends a Do loop that runs while a condition is True."},
    {S, "LSet", "LSet StringVar = String", "Assigns a string aligned to the left, padded with blanks."},
    {S, "MkDir", "MkDir Path", "Makes a folder."},
    {S, "Name", "Name OldPathName As NewPathName", "Renames or moves a file or folder."},
    {S, "Next", "Next [Counter]", "Ends a For loop."},
    {S, "On Error", "On Error {GoTo Line | Resume Next | GoTo 0}", "Sets what happens when an error is raised."},
    {S, "On Error GoTo", "On Error GoTo Line", "Jumps to a line when an error happens (GoTo 0 turns it off)."},
    {S, "On Error GoTo 0", "On Error GoTo 0", "Turns the procedure's error handler off."},
    {S, "On Error Resume Next", "On Error Resume Next", "Goes on with the next statement when an error happens."},
    {S, "Open", "Open PathName For Mode [Access Access] [Lock] As [#]FileNumber [Len = RecLength]", "Opens a file for Input, Output, Append, Binary or Random."},
    {S, "Option Base", "Option Base {0 | 1}", "Sets the default lowest subscript of the module's arrays."},
    {S, "Option Compare", "Option Compare {Binary | Text | Database}", "Sets how the module compares strings."},
    {S, "Option Explicit", "Option Explicit", "Requires every variable of the module to be declared."},
    {S, "Option Private Module", "Option Private Module", "Hides the module's public names from other projects."},
    {S, "Print #", "Print #FileNumber, [OutputList]", "Writes text to a file opened for Output or Append."},
    {S, "Private", "Private VarName [As Type]", "Declares names seen only in their module."},
    {S, "Property Get", "Property Get Name [(ArgList)] [As Type]", "Begins the procedure that reads a property."},
    {S, "Property Let", "Property Let Name ([ArgList,] Value)", "Begins the procedure that assigns a property."},
    {S, "Property Set", "Property Set Name ([ArgList,] Reference)", "Begins the procedure that sets a property to an object."},
    {S, "Public", "Public VarName [As Type]", "Declares names seen in the whole project."},
    {S, "Put", "Put [#]FileNumber, [RecNumber], VarName", "Writes a record to a file opened Random or Binary."},
    {S, "RaiseEvent", "RaiseEvent EventName [(ArgumentList)]", "Raises an event the class declares."},
    {S, "Randomize", "Randomize [Number]", "Starts the random numbers from a seed (the timer without one)."},
    {S, "ReDim", "ReDim [Preserve] VarName(Subscripts) [As Type]", "Sizes a dynamic array again."},
    {S, "ReDim Preserve", "ReDim Preserve VarName(Subscripts) [As Type]", "Sizes a dynamic array again, keeping its elements."},
    {S, "Reset", "Reset", "Closes every file opened with Open."},
    {S, "Resume", "Resume [0]", "Runs again the statement that raised the error, after the handler."},
    {S, "Resume Next", "Resume Next", "Goes on after the statement that raised the error."},
    {S, "Return", "Return", "Returns to the statement after the last GoSub."},
    {S, "RmDir", "RmDir Path", "Removes an empty folder."},
    {S, "RSet", "RSet StringVar = String", "Assigns a string aligned to the right, padded with blanks."},
    {S, "SavePicture", "SavePicture Picture, StringExpression", "Saves a picture to a file."},
    {S, "SaveSetting", "SaveSetting AppName, Section, Key, Setting", "Writes a value of the program's registry settings."},
    {S, "Seek", "Seek [#]FileNumber, Position", "Sets the position of the next read or write in an open file."},
    {S, "Select Case", "Select Case TestExpression", "Runs the Case branch whose list matches an expression."},
    {S, "SendKeys", "SendKeys String, [Wait]", "Sends keystrokes to the active window."},
    {S, "Set", "Set ObjectVar = {[New] ObjectExpression | Nothing}", "Assigns an object reference."},
    {S, "SetAttr", "SetAttr PathName, Attributes", "Sets the attributes of a file."},
    {S, "Static", "Static VarName [As Type]", "Declares local variables that keep their values between calls."},
    {S, "Stop", "Stop", "Pauses the program as at a breakpoint."},
    {S, "Sub", "Sub Name [(ArgList)]", "Begins a procedure."},
    {S, "Type", "Type Name", "Begins a user-defined type."},
    {S, "Unload", "Unload Object", "Unloads a form or a control of an array."},
    {S, "Unlock", "Unlock [#]FileNumber[, RecordRange]", "Unlocks what Lock locked."},
    {S, "Wend", "Wend", "Ends a While loop."},
    {S, "While", "While Condition", "Begins a loop that runs while a condition is True, ending at Wend."},
    {S, "Width #", "Width #FileNumber, Width", "Sets the line width of a file opened for output."},
    {S, "With", "With Object", "Begins a block where .Name means a member of the object."},
    {S, "Write #", "Write #FileNumber, [OutputList]", "Writes values, quoted and separated by commas, to a file."},

    {K, "And", "And", "Logical and bitwise And."},
    {K, "Empty", "Empty", "The value of an uninitialized Variant."},
    {K, "Eqv", "Eqv", "Logical and bitwise equivalence."},
    {K, "False", "False", "The Boolean value False (0)."},
    {K, "Imp", "Imp", "Logical and bitwise implication."},
    {K, "Is", "Is", "Compares two object references."},
    {K, "Like", "Like", "Compares a string with a pattern."},
    {K, "Me", "Me", "The instance of the class or form the code runs in."},
    {K, "Mod", "Mod", "The remainder of an integer division."},
    {K, "New", "New", "Makes a new instance of a class."},
    {K, "Not", "Not", "Logical and bitwise negation."},
    {K, "Nothing", "Nothing", "The object reference that refers to no object."},
    {K, "Null", "Null", "The Variant value that holds no valid data."},
    {K, "Or", "Or", "Logical and bitwise Or."},
    {K, "True", "True", "The Boolean value True (-1)."},
    {K, "TypeOf", "TypeOf", "Tests the type of an object: TypeOf x Is TextBox."},
    {K, "Xor", "Xor", "Logical and bitwise exclusive Or."},

    {C, "vbAbort", "vbAbort", "MsgBox result: Abort (3)."},
    {C, "vbAbortRetryIgnore", "vbAbortRetryIgnore", "MsgBox buttons: Abort, Retry and Ignore (2)."},
    {C, "vbBack", "vbBack", "The backspace character, Chr(8)."},
    {C, "vbBinaryCompare", "vbBinaryCompare", "Compares strings by their character codes (0)."},
    {C, "vbBlack", "vbBlack", "The colour black (&H0)."},
    {C, "vbBlue", "vbBlue", "The colour blue (&HFF0000)."},
    {C, "vbCancel", "vbCancel", "MsgBox result: Cancel (2)."},
    {C, "vbCr", "vbCr", "The carriage return, Chr(13)."},
    {C, "vbCritical", "vbCritical", "MsgBox icon: critical message (16)."},
    {C, "vbCrLf", "vbCrLf", "Carriage return and line feed, Chr(13) & Chr(10)."},
    {C, "vbCyan", "vbCyan", "The colour cyan (&HFFFF00)."},
    {C, "vbDefaultButton1", "vbDefaultButton1", "MsgBox: the first button is the default (0)."},
    {C, "vbDefaultButton2", "vbDefaultButton2", "MsgBox: the second button is the default (256)."},
    {C, "vbDefaultButton3", "vbDefaultButton3", "MsgBox: the third button is the default (512)."},
    {C, "vbExclamation", "vbExclamation", "MsgBox icon: warning (48)."},
    {C, "vbFromUnicode", "vbFromUnicode", "StrConv: from Unicode to the system's code page (128)."},
    {C, "vbGreen", "vbGreen", "The colour green (&HFF00)."},
    {C, "vbHiragana", "vbHiragana", "StrConv: katakana to hiragana (32)."},
    {C, "vbIgnore", "vbIgnore", "MsgBox result: Ignore (5)."},
    {C, "vbInformation", "vbInformation", "MsgBox icon: information (64)."},
    {C, "vbKatakana", "vbKatakana", "StrConv: hiragana to katakana (16)."},
    {C, "vbLf", "vbLf", "The line feed, Chr(10)."},
    {C, "vbLowerCase", "vbLowerCase", "StrConv: to lowercase (2)."},
    {C, "vbMagenta", "vbMagenta", "The colour magenta (&HFF00FF)."},
    {C, "vbNarrow", "vbNarrow", "StrConv: wide (double-byte) characters to narrow ones (8)."},
    {C, "vbNewLine", "vbNewLine", "The platform's line end."},
    {C, "vbNo", "vbNo", "MsgBox result: No (7)."},
    {C, "vbNormal", "vbNormal", "A file with no attributes (0)."},
    {C, "vbNullChar", "vbNullChar", "The character of code 0, Chr(0)."},
    {C, "vbNullString", "vbNullString", "The null string, not the same as \"\" for a DLL."},
    {C, "vbOK", "vbOK", "MsgBox result: OK (1)."},
    {C, "vbOKCancel", "vbOKCancel", "MsgBox buttons: OK and Cancel (1)."},
    {C, "vbOKOnly", "vbOKOnly", "MsgBox buttons: OK alone (0)."},
    {C, "vbProperCase", "vbProperCase", "StrConv: the first letter of each word in uppercase (3)."},
    {C, "vbQuestion", "vbQuestion", "MsgBox icon: question (32)."},
    {C, "vbRed", "vbRed", "The colour red (&HFF)."},
    {C, "vbRetry", "vbRetry", "MsgBox result: Retry (4)."},
    {C, "vbRetryCancel", "vbRetryCancel", "MsgBox buttons: Retry and Cancel (5)."},
    {C, "vbTab", "vbTab", "The TAB character, Chr(9)."},
    {C, "vbTextCompare", "vbTextCompare", "Compares strings without regard to case (1)."},
    {C, "vbUnicode", "vbUnicode", "StrConv: from the system's code page to Unicode (64)."},
    {C, "vbUpperCase", "vbUpperCase", "StrConv: to uppercase (1)."},
    {C, "vbWhite", "vbWhite", "The colour white (&HFFFFFF)."},
    {C, "vbWide", "vbWide", "StrConv: narrow (single-byte) characters to wide ones (4)."},
    {C, "vbYellow", "vbYellow", "The colour yellow (&HFFFF)."},
    {C, "vbYes", "vbYes", "MsgBox result: Yes (6)."},
    {C, "vbYesNo", "vbYesNo", "MsgBox buttons: Yes and No (4)."},
    {C, "vbYesNoCancel", "vbYesNoCancel", "MsgBox buttons: Yes, No and Cancel (3)."},

    {O, "App", "App", "The running program: Path, EXEName, Title, PrevInstance..."},
    {O, "Clipboard", "Clipboard", "The system clipboard: GetText, SetText, Clear..."},
    {O, "Debug", "Debug", "The Immediate window: Debug.Print, Debug.Assert."},
    {O, "Err", "Err", "The last run-time error: Number, Description, Source, Raise, Clear."},
    {O, "Forms", "Forms", "The collection of the program's loaded forms."},
    {O, "Printer", "Printer", "The default printer."},
    {O, "Printers", "Printers", "The collection of the system's printers."},
    {O, "Screen", "Screen", "The screen: ActiveForm, ActiveControl, MousePointer, Width, Height..."},
};
// clang-format on

QString name_of(const Row &row)
{
    // A name written in the row is taken whole, blanks and "#" included. The search for a first
    // word below would cut "End Sub" down to "End", which is the name of another statement.
    if (row.name)
        return QString::fromLatin1(row.name);
    // Read as Latin-1, one character for each byte. The table's text is plain ASCII, for which
    // this is exact; a character that the source file stores in several bytes would come out as
    // several wrong ones.
    const QString signature = QString::fromLatin1(row.signature);
    // Counts the characters of the name. For "Abs(Number)" it stops at 3, on the parenthesis; for
    // "Timer As Single" at 5, on the blank.
    qsizetype end = 0;
    // The size is tested first, so that the index stays inside the string. That test is also what
    // ends the loop for a signature that is just a name: "Now" has neither a parenthesis nor a
    // blank, and the loop runs to 3, its full length.
    while (end < signature.size() && signature[end] != QLatin1Char('(')
           && signature[end] != QLatin1Char(' '))
        ++end;
    // The character the loop stopped on is left out, so "Abs(Number)" gives "Abs" and "Now" gives
    // "Now".
    return signature.left(end);
}

// Gets the parameters of a function from its signature by handing the part from the first
// parenthesis on to split_parameters, the splitter declared with the signature help. Having one
// splitter means the rules for commas, brackets and nested parentheses are not written a second
// time here.
QStringList parameters_of(const QString &signature)
{
    // The first parenthesis is the one that opens the parameter list, even when a parameter has a
    // pair of its own: in "Array(ParamArray ArgList() As Variant)" the search stops at index 5,
    // before the pair after ArgList.
    const qsizetype open = signature.indexOf(QLatin1Char('('));
    // Signatures such as "Date", "Now" and "Timer As Single" have no parenthesis, and indexOf
    // returns -1 for them. They get an empty list, and the -1 does not reach mid() as a position.
    if (open < 0)
        return {};
    // The text passed on starts with the parenthesis itself and runs to the end of the signature,
    // return type included. For "Asc(String As String) As Integer" it is "(String As String) As
    // Integer", and for "Command()" it is "()".
    return split_parameters(signature.mid(open));
}

// The lookup key: case folded, one type suffix dropped ("Left$" is Left).
QString key_of(QStringView name)
{
    // VB's type suffix characters. The string is made once and shared by later calls, as it is not
    // changed.
    static const QString suffixes = QStringLiteral("$%&!#@^");
    // The size test comes first because back() needs at least one character and the index size - 2
    // needs two; it also leaves a lone "#" as it is. The last test keeps the "#" that belongs to a
    // statement: "Print #" has a blank before it and stays whole, while "Left$" loses its "$".
    // Without that test "Input #" would become "Input " with a blank at its end, and match
    // nothing. One character is dropped at most, so "Left$$" becomes "Left$" and is not found.
    if (name.size() > 1 && suffixes.contains(name.back())
        && name[name.size() - 2] != QLatin1Char(' '))
        name.chop(1);
    // Folding makes "LEFT", "left" and "Left" one key, and does not depend on the user's locale.
    // Nothing else is evened out: a blank at either end, or two blanks inside "End  If", stays in
    // the key and makes the lookup miss. The view passed in may point into a larger text; toString
    // copies the characters, so the key does not depend on that text afterwards.
    return name.toString().toCaseFolded();
}

// The converted entries together with their index. The two are built side by side and must stay in
// step, since the index refers to entries by position: removing or sorting entries later would
// leave it pointing at the wrong ones.
struct Table {
    // In the order of the rows, one entry for each row, including a row whose name was already
    // taken by an earlier one.
    QList<Builtin> entries;
    // From the case-folded name to a position in entries. Positions are used because the list can
    // move its elements to new memory while it grows, which would leave pointers taken during the
    // build dangling. It can hold fewer items than entries, as rows of the same name share a key.
    QHash<QString, qsizetype> by_key;
};

// Gives both public functions the one shared table, building it on the first call. The reference
// stays good until the program's static objects are destroyed at exit.
const Table &table()
{
    // A local static is initialized once, when control first gets here, and C++ makes other
    // threads wait until that is done. Together with the const, this lets several threads read the
    // table without a lock. The lambda is called on the spot, so that the table can be filled by a
    // loop and still be const afterwards.
    static const Table built = [] {
        // Filled here as a local variable while it can still be changed; nothing outside the
        // lambda sees it half built.
        Table t;
        // Goes through the rows from top to bottom. The order carries over to the list that
        // vb_builtins returns, and it settles which of two rows with the same name the lookup
        // finds.
        for (const Row &row : rows) {
            // A fresh entry for each row, so a parameter list set for one function cannot carry
            // over to the next row.
            Builtin b;
            // Has to be set before the key is made further down, since the key comes from this
            // derived name and not from the row, where the name may be null.
            b.name = name_of(row);
            b.kind = row.kind;
            // The full text is kept even when the name and parameters are taken from it, so a
            // caller can show the signature as the row writes it, return type included.
            b.signature = QString::fromLatin1(row.signature);
            // Limited to functions because parentheses in a statement's signature mean other
            // things. In "Dim VarName[([Subscripts])]" they hold array bounds and sit inside an
            // optional part, so cutting at the first one would give a list that is not the
            // statement's arguments.
            if (row.kind == Builtin_Kind::Function)
                b.parameters = parameters_of(b.signature);
            // Same Latin-1 reading as for the signature, so the descriptions have to stay within
            // ASCII as well.
            b.description = QString::fromLatin1(row.description);
            // The first entry of a name wins: functions come first.
            const QString key = b.name.toCaseFolded();
            // insert() on a QHash replaces the value of a key already there, so without this test
            // the last row of a name would win. "Seek" shows the difference: it is both a function
            // and a statement, and its key keeps the position of the function row. The value
            // stored is the size before the append below, which is the position the entry is about
            // to get: 0 for Abs, 1 for Array. Appending first would make each position one too
            // high.
            if (!t.by_key.contains(key))
                t.by_key.insert(key, t.entries.size());
            // Done for a repeated name too, so both Seek entries are in the list that vb_builtins
            // returns, though the index leads to the function alone.
            t.entries.append(b);
        }
        // Hands the finished table over to the static. The index stays right after this, as
        // positions do not depend on where the list keeps its elements.
        return t;
    }();
    // Reached on each call; after the first one this costs little more than the check that the
    // static is already initialized.
    return built;
}

} // namespace

// The whole list, for callers that go through the built-ins instead of asking for one. It keeps
// the order of the rows: functions, statements, keywords, constants, objects. The same name can
// come up twice with different kinds, so a caller that needs unique names has to deal with that
// itself.
const QList<Builtin> &vb_builtins()
{
    // A reference to the shared list and not a copy. A caller that wants to sort or filter it
    // takes a QList copy, which shares the data until it is changed and then gets its own, leaving
    // the entries here as they were.
    return table().entries;
}

// Finds the entry for a name in any case, with or without one type suffix: "left$" gives Left, and
// "end if" gives End If. The result is null when there is no such name, so callers must test it
// before use. Otherwise it points into the shared table, which keeps ownership: it must not be
// deleted, and it stays valid while the table does.
const Builtin *find_builtin(QStringView name)
{
    // Bound as const, which matters for the return below: the const operator[] of a QList does not
    // detach, so the address taken is that of the shared element.
    const Table &t = table();
    // The stored keys are folded without the suffix step, yet they match what key_of makes. The
    // table names that end in a suffix character are those like "Write #", with a blank before it,
    // and key_of leaves these alone. A new name ending in a suffix with no blank before it would
    // be stored with the suffix, and this lookup would then miss it.
    const auto it = t.by_key.constFind(key_of(name));
    // The end test has to come before *it, as an end iterator has no value to read. What the index
    // holds is a position, turned here into the address of the entry. For "Input#", without the
    // blank, the key is "input" and the result is the Input function; "Input #" leads to the
    // statement.
    return it == t.by_key.constEnd() ? nullptr : &t.entries[*it];
}

} // namespace mokuji
