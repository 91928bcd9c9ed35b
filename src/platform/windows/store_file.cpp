// The settings file on Windows: %APPDATA%\<app>\<app>.conf, read whole and
// replaced by renaming a finished temporary file over it, written through to
// the disk. Paths cross the API as UTF-16; messages are UTF-8.
#include "platform/store_file.h"

#include "platform/win32/windows_api.h"

#include <shlobj.h>

#include <optional>

#include "platform/windows/text.h"

namespace platform::store_file {
namespace {

namespace fs = std::filesystem;

std::string systemText(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text =
        n > 0 && buffer ? std::wstring(buffer, n) : L"Error " + std::to_wstring(error);
    if (buffer) LocalFree(buffer);
    // "Access is denied.\r\n" reads as a clause of the sentence it goes into.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.'))
        text.pop_back();
    return win32::utf8(text);
}

std::string shown(const fs::path& path) {
    return win32::utf8(path.wstring());
}

Status failure(std::string description) {
    return Status::fail(err::DeviceIOError, std::move(description));
}

// "<system's error text> while <doing> <path>", e.g. "Access is denied while
// creating a temporary file in C:\Users\u\AppData\Roaming\Brevant".
Status ioFailure(const char* doing, const fs::path& path, DWORD error) {
    return failure(systemText(error) + " while " + doing + " " + shown(path));
}

bool missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

Status tooLarge(const fs::path& path) {
    return failure(shown(path) + " is larger than " + std::to_string(MaxSize >> 20) +
                   " MB, far more than any settings file");
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }
    bool close() {
        const bool ok = CloseHandle(h_) != FALSE;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

// Opens an existing file or folder to look at, following links.
HANDLE openToLook(const fs::path& path) {
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The name a file finally has once links are followed; nothing when it does not exist.
std::optional<fs::path> finalName(const fs::path& path) {
    Handle h(openToLook(path));
    if (!h.valid()) return std::nullopt;
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetFinalPathNameByHandleW(h.get(), name.data(), static_cast<DWORD>(name.size()), 0);
        if (n == 0) return std::nullopt;
        if (n < name.size()) {
            name.resize(n);
            break;
        }
        name.resize(n + 1);
    }
    // "\\?\C:\..." and "\\?\UNC\server\..." back to their usual spellings.
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) return fs::path(L"\\\\" + name.substr(8));
    if (name.rfind(L"\\\\?\\", 0) == 0) return fs::path(name.substr(4));
    return fs::path(name);
}

// What is at path when it is there but is no file: a folder, a device or a pipe.
std::optional<std::string> notAFile(const fs::path& path, HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) == FILE_TYPE_PIPE) return shown(path) + " is a named pipe, not a file";
    if (GetFileType(h) != FILE_TYPE_DISK) return shown(path) + " is a device, not a file";
    if (GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return shown(path) + " is a folder, not a file";
    return std::nullopt;
}

fs::path folderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(L".") : folder;
}

std::wstring temporaryPrefix(const fs::path& file) {
    return L"." + file.filename().wstring() + L".";
}

// Creates folder and its missing parents; 0 or the system's error.
DWORD makeFolders(const fs::path& folder) {
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (!partial.has_relative_path()) continue;  // "C:\" or "\\server\share\"
        const DWORD attributes = GetFileAttributesW(partial.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_DIRECTORY;
            continue;
        }
        if (!CreateDirectoryW(partial.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return GetLastError();
    }
    return 0;
}

std::wstring randomSuffix() {
    static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    unsigned long long state = static_cast<unsigned long long>(now.QuadPart) ^
                               (static_cast<unsigned long long>(GetCurrentProcessId()) << 32);
    std::wstring suffix;
    for (int i = 0; i < 6; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        suffix += kLetters[(state >> 33) % 36];
    }
    return suffix;
}

bool writeAll(HANDLE h, std::string_view text) {
    while (!text.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(h, text.data(), chunk, &written, nullptr) || written == 0) return false;
        text.remove_prefix(written);
    }
    return true;
}

// Another program (a virus scanner, an indexer) may hold the file for a moment.
bool renameOver(const fs::path& from, const fs::path& to) {
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if (attempt >= 10 || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED))
            return false;
        Sleep(20);
        SetLastError(error);
    }
}

}  // namespace

// %APPDATA%\<app>\<app>.conf: the user's roaming application data.
fs::path defaultPath(std::string_view application) {
    fs::path base;
    wchar_t buffer[32768];
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", buffer, 32768);
    if (n > 0 && n < 32768) {
        base = buffer;
    } else {
        wchar_t* known = nullptr;
        if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known) == S_OK) base = known;
        CoTaskMemFree(known);
    }
    const std::wstring app = win32::wide(application);
    return base / app / (app + L".conf");
}

Result<Contents> read(const fs::path& file) {
    Handle h(CreateFileW(file.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid()) {
        const DWORD error = GetLastError();
        // A missing file, or a link that leads nowhere, holds no settings yet.
        if (missing(error)) return Contents{};
        return ioFailure("reading", file, error).error();
    }
    if (auto what = notAFile(file, h.get())) return failure(*what).error();
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h.get(), &size)) return ioFailure("reading", file, GetLastError()).error();
    if (static_cast<std::uintmax_t>(size.QuadPart) > MaxSize) return tooLarge(file).error();

    Contents contents;
    contents.exists = true;
    contents.data.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t used = 0;
    for (;;) {
        // The file may have grown since its size was read: read to its end, within the bound.
        if (used == contents.data.size()) {
            if (contents.data.size() > MaxSize) return tooLarge(file).error();
            contents.data.resize(used + (1 << 16));
        }
        DWORD got = 0;
        const DWORD want =
            static_cast<DWORD>(std::min<std::size_t>(contents.data.size() - used, 1u << 20));
        if (!ReadFile(h.get(), contents.data.data() + used, want, &got, nullptr))
            return ioFailure("reading", file, GetLastError()).error();
        if (got == 0) break;
        used += got;
    }
    contents.data.resize(used);
    return contents;
}

Status replace(const fs::path& file, std::string_view text) {
    // Through a link, the file it leads to is replaced and the link stays.
    const fs::path target = finalName(file).value_or(file);
    {
        Handle existing(openToLook(target));
        if (existing.valid()) {
            if (auto what = notAFile(target, existing.get())) return failure(*what);
        } else if (!missing(GetLastError())) {
            return ioFailure("looking at", target, GetLastError());
        }
    }

    const fs::path folder = folderOf(target);
    if (const DWORD error = makeFolders(folder); error != 0)
        return ioFailure("creating the folder", folder, error);

    fs::path temporary;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = folder / (temporaryPrefix(target) + randomSuffix());
        // Written through: the data is on the disk when the writes return.
        created = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (created == INVALID_HANDLE_VALUE)
        return ioFailure("creating a temporary file in", folder, GetLastError());
    Handle out(created);
    const auto fail = [&](const char* doing, const fs::path& path) {
        const DWORD error = GetLastError();
        if (out.valid()) out.close();
        DeleteFileW(temporary.c_str());
        return ioFailure(doing, path, error);
    };
    if (!writeAll(out.get(), text)) return fail("writing", temporary);
    if (!FlushFileBuffers(out.get())) return fail("flushing", temporary);
    if (!out.close()) return fail("writing", temporary);
    // A rename on the same volume: readers see the old file or the new one, never a part.
    if (!renameOver(temporary, target)) return fail("replacing", target);
    return {};
}

void removeLeftovers(const fs::path& file) {
    const fs::path target = finalName(file).value_or(file);
    const fs::path folder = folderOf(target);
    const std::wstring prefix = temporaryPrefix(target);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder / (prefix + L"*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        // Exactly what replace names its temporary files: the prefix and six characters.
        if (name.size() != prefix.size() + 6 || name.rfind(prefix, 0) != 0) continue;
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        DeleteFileW((folder / name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

namespace {

// The full path, as the system completes it; the path itself when it cannot.
fs::path absolutePath(const fs::path& file) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetFullPathNameW(file.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) return file;
        if (n < full.size()) {
            full.resize(n);
            return fs::path(full);
        }
        full.resize(n);
    }
}

}  // namespace

fs::path identity(const fs::path& file) {
    // Not std::filesystem::absolute: it would bring the C++ runtime's streams and locales.
    fs::path absolute = absolutePath(file);
    if (auto name = finalName(absolute)) return *name;
    // Not there yet: its folder's final name, so that two ways of reaching it agree.
    if (auto folder = finalName(folderOf(absolute))) return *folder / absolute.filename();
    return absolute.lexically_normal();
}

std::string pathText(const fs::path& file) {
    return win32::utf8(file.native());
}

}  // namespace platform::store_file
