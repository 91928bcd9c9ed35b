// marker: a program that tests expect never to run. Run, it leaves a file "ran.txt"
// in the folder it was started from (its own file may be named anything, with or
// without an extension).
#include <windows.h>

int main() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    char* name = path;
    for (char* c = path; *c != '\0'; ++c)
        if (*c == '\\' || *c == '/') name = c + 1;
    const char marker[] = "ran.txt";
    if (name + sizeof marker > path + MAX_PATH) return 1;
    for (unsigned i = 0; i < sizeof marker; ++i) name[i] = marker[i];
    HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(file);
    return 0;
}
