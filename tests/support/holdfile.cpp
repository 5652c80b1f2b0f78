// A stand-in for the game or a spreadsheet on Windows: holds one file open as
// such a program may, until its standard input ends.
//
//   holdfile PATH none   opened for reading and writing, shared with no one
//   holdfile PATH read   opened for reading, shared for reading only
//
// It writes "held" and a line end to standard output once the file is open,
// so that a test starts its run only then.

#include <cstdio>
#include <cwchar>
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    const bool readShared = std::wcscmp(argv[2], L"read") == 0;
    HANDLE held = CreateFileW(argv[1], readShared ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                              readShared ? FILE_SHARE_READ : 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "holdfile: cannot open the file: error %lu\n", GetLastError());
        return 1;
    }
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &written, nullptr);
    char ignored[64];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), ignored, sizeof ignored, &got, nullptr) && got > 0) {
    }
    CloseHandle(held);
    return 0;
}
