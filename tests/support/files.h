// Whole files for the tests: read and written byte for byte, and a scratch
// folder of a test's own. Portable: the Linux build and the Windows build under
// wine use the same helpers.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

namespace test_files {

namespace fs = std::filesystem;

// The file's bytes; empty when it cannot be read.
inline std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's bytes with data.
inline void spit(const fs::path& file, std::string_view data) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
}

// The names in a folder.
inline std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// A fresh folder under the tests' temporary folder, removed with what it holds
// (folders made read-only inside it too).
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix) {
        static std::atomic<unsigned> serial{0};
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = fs::path(::testing::TempDir()) /
                (std::string(prefix) + "_" + std::to_string(now) + "_" + std::to_string(serial++));
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(path_, ec)) {
            if (e.is_directory(ec) && !e.is_symlink(ec)) {
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
            }
        }
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace test_files
