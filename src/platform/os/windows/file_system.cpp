// Files on Windows. Paths cross the API as UTF-16; messages are UTF-8.
#include "platform/store/file_system.h"

#include "platform/os/windows/windows_api.h"

#include <shlobj.h>

#include <algorithm>

#include "platform/os/windows/text.h"

namespace platform::file_system {
namespace {

// Windows versions of the file_system functions: paths reach the API as UTF-16, and a File holds a
// HANDLE as an integer, with -1 meaning nothing is open. Failures come back as DWORD codes, which
// describe turns into UTF-8 text. Looking and reading open a handle, then ask it for its kind,
// size or final name. Writing a new copy uses createUnique, write and flush, then replaceWith onto
// the target; keepMode and flushFolder have nothing to do here. Folder lookups try an environment
// variable first and fall back to the shell's known folder.
HANDLE handleOf(const File& file) {
    return reinterpret_cast<HANDLE>(file.handle());
}

File fileOf(HANDLE h) {
    // A failed CreateFileW becomes the same -1 that close() treats as no handle.
    return File(h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(h));
}

bool missing(DWORD error) {
    // A missing folder along the way counts as nothing there, not only a missing last part.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Opens an existing file or folder to look at, following links.
File openToLook(const Path& path) {
    // Attribute access with every sharing mode keeps this open from clashing with other users of
    // the file; backup semantics is what lets CreateFileW open a folder at all.
    return fileOf(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// The open error of a file that did not open: nothing there is no error.
Found notOpened() {
    // Must run straight after the failed CreateFileW, before any other call overwrites the last
    // error.
    const DWORD error = GetLastError();
    return missing(error) ? Found{} : Found{error};
}

// What an open handle is: a pipe, a device, a folder or a file.
Kind kindOf(const File& file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handleOf(file)) == FILE_TYPE_PIPE) return Kind::Pipe;
    if (GetFileType(handleOf(file)) != FILE_TYPE_DISK) return Kind::Device;
    // A disk handle whose information cannot be read is reported as a File.
    if (GetFileInformationByHandle(handleOf(file), &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return Kind::Folder;
    return Kind::File;
}

// The name of an open file once links are followed.
std::optional<Path> finalName(const File& file) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        // On success n is the length without the terminator and is below the buffer size.
        // Otherwise n is the size needed, so the buffer grows and the call repeats: a
        // 300-character name in 260 slots returns 301, the buffer becomes 302, and the second call
        // returns 300.
        const DWORD n = GetFinalPathNameByHandleW(handleOf(file), name.data(),
                                                  static_cast<DWORD>(name.size()), 0);
        if (n == 0) return std::nullopt;
        if (n < name.size()) {
            name.resize(n);
            break;
        }
        name.resize(n + 1);
    }
    // "\\?\C:\..." and "\\?\UNC\server\..." back to their usual spellings.
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) return Path(L"\\\\" + name.substr(8));
    if (name.rfind(L"\\\\?\\", 0) == 0) return Path(name.substr(4));
    return Path(name);
}

// Six letters and digits.
std::wstring randomPart() {
    static const wchar_t kLetters[] =
        L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Seeded from the performance counter, with the process id in the high half so two processes
    // starting together still differ.
    unsigned long long state = static_cast<unsigned long long>(now.QuadPart) ^
                               (static_cast<unsigned long long>(GetCurrentProcessId()) << 32);
    std::wstring part;
    for (int i = 0; i < 6; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Takes high bits because the low bits of this kind of generator repeat on short cycles;
        // each step picks one of the 62 characters.
        part += kLetters[(state >> 33) % 62];
    }
    return part;
}

}  // namespace

std::string describe(SystemError error) {
    wchar_t* buffer = nullptr;
    // The system allocates the text and writes its address into buffer, which is why &buffer is
    // cast and LocalFree follows.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (n == 0 || buffer == nullptr) {
        if (buffer) LocalFree(buffer);
        // An unknown code still gives a message, such as "Error 5".
        return "Error " + std::to_string(error);
    }
    std::wstring text(buffer, n);
    LocalFree(buffer);
    // "Access is denied.\r\n" reads as a clause of the sentence it goes into.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.'))
        text.pop_back();
    return os::windows::utf8(text);
}

Path Path::fromText(std::string_view utf8) {
    return Path(os::windows::wide(utf8));
}

std::string Path::text() const {
    return os::windows::utf8(native_);
}

Path absolute(const Path& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        // Same growth as finalName: a result at or above the buffer size is the size needed. If
        // the call fails outright, the path is returned unchanged.
        const DWORD n =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) return path;
        if (n < full.size()) {
            full.resize(n);
            return Path(full);
        }
        full.resize(n);
    }
}

SystemError File::close() {
    if (handle_ == -1) return 0;
    const bool closed = CloseHandle(reinterpret_cast<HANDLE>(handle_)) != FALSE;
    // Cleared even if CloseHandle fails, so a second close returns 0 instead of closing a stale
    // handle.
    handle_ = -1;
    return closed ? 0 : GetLastError();
}

Found lookAt(const Path& path) {
    const File file = openToLook(path);
    if (!file.isOpen()) return notOpened();
    Found found{0, kindOf(file)};
    LARGE_INTEGER size{};
    // Only regular files get a size; folders, pipes and devices keep the default.
    if (found.kind == Kind::File && GetFileSizeEx(handleOf(file), &size))
        found.size = static_cast<std::uintmax_t>(size.QuadPart);
    return found;
}

bool nothingThere(SystemError error) {
    return missing(static_cast<DWORD>(error));
}

Opened openToRead(const Path& path) {
    Opened opened;
    opened.file = fileOf(CreateFileW(path.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!opened.file.isOpen()) {
        opened.found = notOpened();
        return opened;
    }
    opened.found.kind = kindOf(opened.file);
    LARGE_INTEGER size{};
    // The caller gets an open File only for a regular file whose size was read; any other kind
    // comes back closed, with its kind set.
    if (opened.found.kind != Kind::File) {
        opened.file.close();
    } else if (!GetFileSizeEx(handleOf(opened.file), &size)) {
        opened.found.error = GetLastError();
        opened.file.close();
    } else {
        opened.found.size = static_cast<std::uintmax_t>(size.QuadPart);
    }
    return opened;
}

File openAnyToRead(const Path& path) {
    // Without backup semantics a folder does not open, and without delete sharing it blocks
    // renames and deletes while open.
    return fileOf(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

SystemError readUpTo(File& file, std::uintmax_t limit, std::string& data) {
    constexpr std::size_t kChunk = 1 << 20;
    // Stops once more than limit bytes are held, so data can pass limit by up to one chunk; that
    // lets the caller tell that the file was too large.
    while (data.size() <= limit) {
        const std::size_t used = data.size();
        data.resize(used + kChunk);
        DWORD got = 0;
        const bool ok = ReadFile(handleOf(file), data.data() + used, DWORD(kChunk), &got, nullptr);
        // Keeps only what was actually read, even when the read failed.
        data.resize(used + got);
        if (!ok) {
            const DWORD error = GetLastError();
            if (error == ERROR_BROKEN_PIPE) break;  // a pipe's writer is done
            return error;
        }
        if (got == 0) break;
    }
    return 0;
}

Created createUnique(const Path& pattern) {
    Created created;
    std::wstring name = pattern.native();
    // The last six characters of the pattern are the ones replaced on each attempt.
    const std::size_t stem = name.size() - 6;
    for (int attempt = 0; attempt < 100 && !created.file.isOpen(); ++attempt) {
        name.replace(stem, 6, randomPart());
        // Written through: the data is on the disk when the writes return.
        created.file =
            fileOf(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
        // Only a name clash leads to another try, up to 100; any other error ends the loop.
        if (!created.file.isOpen() && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    // After 100 clashes the error is ERROR_FILE_EXISTS. The last name tried is returned either
    // way.
    if (!created.file.isOpen()) created.error = GetLastError();
    created.path = name;
    return created;
}

// A new file takes its permissions from its folder, as the old one did.
SystemError keepMode(File&, const Found&) {
    return 0;
}

SystemError write(File& file, std::string_view text) {
    while (!text.empty()) {
        // Chunks of at most 1 MiB fit a DWORD. A write of zero bytes counts as failure, so the
        // loop cannot spin forever.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(handleOf(file), text.data(), chunk, &written, nullptr) || written == 0)
            return GetLastError();
        text.remove_prefix(written);
    }
    return 0;
}

SystemError flush(File& file) {
    return FlushFileBuffers(handleOf(file)) ? 0 : GetLastError();
}

// Another program (a virus scanner, an indexer) may hold the file for a moment.
SystemError replaceWith(const Path& from, const Path& to) {
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        const DWORD error = GetLastError();
        // Up to 11 tries with 20 ms between them, about 200 ms in all, and only while another
        // program holds the file.
        if (attempt >= 10 || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED))
            return error;
        Sleep(20);
    }
}

SystemError remove(const Path& path) {
    return DeleteFileW(path.c_str()) ? 0 : GetLastError();
}

SystemError makeFolder(const Path& folder) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    // An existing folder counts as success; a file of that name gives ERROR_DIRECTORY.
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ERROR_DIRECTORY;
    // Only the last level is made; a missing parent fails. A folder made by someone else in the
    // meantime still counts as success.
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return GetLastError();
    return 0;
}

// The rename was written through (MOVEFILE_WRITE_THROUGH): nothing is left to flush.
Failure flushFolder(const Path&) {
    return {};
}

// A name that leads nowhere is kept as it is.
Followed followLinks(const Path& path) {
    return Followed{{}, realPath(path).value_or(path)};
}

std::optional<Path> realPath(const Path& path) {
    const File file = openToLook(path);
    if (!file.isOpen()) return std::nullopt;
    return finalName(file);
}

std::vector<Entry> listFolder(const Path& folder) {
    std::vector<Entry> entries;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder / L"*").c_str(), &found);
    // A missing or unreadable folder gives the same empty list as an empty one.
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        Entry entry;
        entry.name = found.cFileName;
        entry.kind = Kind::File;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) entry.kind = Kind::Folder;
        // A reparse point is listed as a Link even when it is a folder, such as a junction.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) entry.kind = Kind::Link;
        // Files in the user's own folder are the user's; Windows keeps no single owner to compare.
        entry.ownedByUser = true;
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

// %APPDATA%: the user's roaming application data.
Path configFolder() {
    wchar_t buffer[32768];
    // A result of 0 means the variable is unset. A result at or above the buffer size means it did
    // not fit, so the known folder is used instead.
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", buffer, 32768);
    if (n > 0 && n < 32768) return Path(buffer);
    Path base;
    wchar_t* known = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known) == S_OK) base = known;
    // Freed whether or not the lookup succeeded; when both sources fail, the Path is empty.
    CoTaskMemFree(known);
    return base;
}

namespace {

// A folder named by an environment variable, else by the shell's known folder.
Path userFolder(const wchar_t* variable, const KNOWNFOLDERID& known) {
    wchar_t buffer[32768];
    const DWORD n = GetEnvironmentVariableW(variable, buffer, 32768);
    if (n > 0 && n < 32768) return Path(buffer);
    Path base;
    wchar_t* path = nullptr;
    if (SHGetKnownFolderPath(known, 0, nullptr, &path) == S_OK) base = path;
    CoTaskMemFree(path);
    return base;
}

}  // namespace

Path homeFolder() {
    return userFolder(L"USERPROFILE", FOLDERID_Profile);
}

Path localDataFolder() {
    return userFolder(L"LOCALAPPDATA", FOLDERID_LocalAppData);
}

Path programFolder() {
    return programFile().parent();
}

Path programFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A name that does not fit is cut short and n equals the buffer size, so the buffer
        // doubles and the call repeats.
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return Path(path);
}

}  // namespace platform::file_system
