// Fuzzes the settings file: reading it, and writing one value back into it.
//
// Input: the store file, then the value to write, then one byte with the
// value's length and one selector byte. The selector's low six bits pick the
// key ("0" to "60", "BgCol", "Font", or the value itself as the key name, with
// "1" as its value), its high two bits the section ("Settings", the same in
// capitals with the key in capitals, the root group, a group named "General").
//
// After the write is committed, a fresh reader sees the written value exactly,
// and every other key reads as it did before: a rewrite keeps what was there.
// Writing the same value once more leaves the file as it is.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/store/settings_store.h"

namespace {

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

std::string asciiLower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

std::string asciiUpper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// The keys the program reads from section "Settings".
const std::array<std::string, 63>& programKeys() {
    static const std::array<std::string, 63> keys = [] {
        std::array<std::string, 63> k;
        for (int i = 0; i <= 60; ++i) k[std::size_t(i)] = std::to_string(i);
        k[61] = "BgCol";
        k[62] = "Font";
        return k;
    }();
    return keys;
}

// One folder for every input, in memory when the machine has /dev/shm, removed at exit.
class Folder {
public:
    Folder() {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path();
        path_ = base / ("brevant-fuzz-settings-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_, ec);
        std::filesystem::create_directories(path_);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path file() const { return path_ / "Brevant.conf"; }

private:
    std::filesystem::path path_;
};

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Folder folder;
    const std::filesystem::path file = folder.file();
    const auto* bytes = reinterpret_cast<const char*>(data);

    std::uint8_t selector = 0;
    std::string value = "x";
    std::size_t fileSize = size;
    if (size >= 2) {
        selector = data[size - 1];
        const std::size_t length = std::min<std::size_t>(data[size - 2], size - 2);
        fileSize = size - 2 - length;
        value.assign(bytes + fileSize, length);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes, std::streamsize(fileSize));

    const auto& keys = programKeys();
    std::string section = "Settings";
    std::string key;
    const std::size_t pick = selector & 0x3F;
    if (pick < keys.size()) {
        key = keys[pick];
    } else {
        key = value;
        value = "1";
    }
    switch (selector >> 6) {
        case 1:
            section = asciiUpper(section);
            key = asciiUpper(key);
            break;
        case 2: section = ""; break;
        case 3: section = "General"; break;
        default: break;
    }
    const bool inSettings = asciiLower(section) == "settings";

    platform::SettingsStore store(file);
    std::array<std::string, 63> before;
    for (std::size_t i = 0; i < keys.size(); ++i) before[i] = store.read("Settings", keys[i]);

    store.write(section, key, value);
    require(store.read(section, key) == value, "a written value reads back before the commit");
    require(store.commit().ok(), "the commit succeeds");
    require(store.read(section, key) == value, "a written value reads back after the commit");

    platform::SettingsStore fresh(file);
    require(fresh.read(section, key) == value, "a fresh reader sees the written value");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (inSettings && asciiLower(keys[i]) == asciiLower(key)) continue;
        if (fresh.read("Settings", keys[i]) != before[i]) {
            std::fprintf(stderr, "key %s changed\n", keys[i].c_str());
            require(false, "a rewrite keeps the other keys as they were");
        }
    }

    const std::string written = fileText(file);
    fresh.write(section, key, value);
    require(fresh.commit().ok(), "the second commit succeeds");
    require(fileText(file) == written, "writing the same value again leaves the file as it is");
    return 0;
}
