// A started program that keeps the command line Windows handed it: written
// in UTF-8 to its own path with ".txt" added, so no variable or argument
// has to tell it where.
#include <windows.h>

int main()
{
    wchar_t own[MAX_PATH + 8];
    const DWORD size = GetModuleFileNameW(nullptr, own, MAX_PATH);
    if (size == 0 || size >= MAX_PATH)
        return 1;
    lstrcpyW(own + size, L".txt");

    const wchar_t *line = GetCommandLineW();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return 1;
    char *text = static_cast<char *>(HeapAlloc(GetProcessHeap(), 0, bytes));
    if (!text)
        return 1;
    WideCharToMultiByte(CP_UTF8, 0, line, -1, text, bytes, nullptr, nullptr);

    // Written under another name first, so the reader never sees half of it.
    wchar_t partial[MAX_PATH + 16];
    lstrcpyW(partial, own);
    lstrcatW(partial, L".part");
    const HANDLE file = CreateFileW(partial, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text, DWORD(bytes - 1), &written, nullptr);
    CloseHandle(file);
    if (!ok || !MoveFileExW(partial, own, MOVEFILE_REPLACE_EXISTING))
        return 1;
    return 0;
}
