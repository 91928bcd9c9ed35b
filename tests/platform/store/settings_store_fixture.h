// The settings store's tests over files: each test gets a folder of its own,
// where the store file does not exist yet. Shared by the portable tables of this
// folder and by the POSIX file tests (tests/platform/os/posix).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "platform/store/settings_store.h"
#include "support/files.h"

namespace platform {

using test_files::namesIn;
using test_files::slurp;
using test_files::spit;

inline std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string s(size, '\0');
    for (char& c : s) c = char(byte(random));
    return s;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    // Writes one value with a fresh store and reads it back with another one.
    std::string roundTrip(std::string_view section, std::string_view key, std::string_view value) {
        SettingsStore writer(file_);
        writer.write(section, key, value);
        EXPECT_TRUE(writer.commit().ok());
        return SettingsStore(file_).read(section, key);
    }

    test_files::ScratchFolder scratch_{"settings_store"};
    std::filesystem::path dir_ = scratch_.path();
    std::filesystem::path file_ = dir_ / "brevant.conf";
};

}  // namespace platform
