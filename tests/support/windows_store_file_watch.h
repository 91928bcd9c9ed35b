// The store-file watch of the bookmark tests, on Windows: counts how the store
// file is put in place while it watches, from the folder's change notices
// (ReadDirectoryChangesW). A finished file renamed onto the store counts as a
// replacement; a write to the store file itself as a write made in place.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace windows_tests {

class StoreFileWatch {
public:
    explicit StoreFileWatch(const std::filesystem::path& file)
        : folder_(file.parent_path()), name_(file.filename().wstring()) {
        std::filesystem::create_directories(folder_);
        folderHandle_ =
            CreateFileW(folder_.c_str(), FILE_LIST_DIRECTORY,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        overlapped_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (folderHandle_ != INVALID_HANDLE_VALUE && overlapped_.hEvent) listen();
    }
    ~StoreFileWatch() {
        if (folderHandle_ != INVALID_HANDLE_VALUE) {
            CancelIoEx(folderHandle_, &overlapped_);
            DWORD ignored = 0;
            GetOverlappedResult(folderHandle_, &overlapped_, &ignored, TRUE);
            CloseHandle(folderHandle_);
        }
        if (overlapped_.hEvent) CloseHandle(overlapped_.hEvent);
    }
    StoreFileWatch(const StoreFileWatch&) = delete;
    StoreFileWatch& operator=(const StoreFileWatch&) = delete;

    bool watching() const { return listening_; }

    struct Counts {
        int replaced = 0;
        int writtenInPlace = 0;
    };

    // What happened to the file since the watch began or the last call.
    Counts take() {
        Counts counts;
        // The system may hand over the notices a little after the change.
        for (int wait = 0; listening_ && wait < 2; ++wait) {
            DWORD bytes = 0;
            if (WaitForSingleObject(overlapped_.hEvent, wait == 0 ? 200 : 50) != WAIT_OBJECT_0 ||
                !GetOverlappedResult(folderHandle_, &overlapped_, &bytes, FALSE))
                break;
            for (DWORD at = 0; bytes > 0;) {
                const auto* notice = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer_ + at);
                const std::wstring name(notice->FileName, notice->FileNameLength / sizeof(wchar_t));
                if (name == name_) {
                    if (notice->Action == FILE_ACTION_RENAMED_NEW_NAME) ++counts.replaced;
                    if (notice->Action == FILE_ACTION_MODIFIED) ++counts.writtenInPlace;
                }
                if (notice->NextEntryOffset == 0) break;
                at += notice->NextEntryOffset;
            }
            listen();
        }
        return counts;
    }

    // The names in the store's folder, to see that no temporary file is left behind.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    void listen() {
        ResetEvent(overlapped_.hEvent);
        listening_ =
            ReadDirectoryChangesW(folderHandle_, buffer_, sizeof buffer_, FALSE,
                                  FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                      FILE_NOTIFY_CHANGE_SIZE,
                                  nullptr, &overlapped_, nullptr) != FALSE;
    }

    std::filesystem::path folder_;
    std::wstring name_;
    HANDLE folderHandle_ = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped_{};
    alignas(DWORD) BYTE buffer_[16384];
    bool listening_ = false;
};

}  // namespace windows_tests
