// A program run on the headless backend, with a settings store of its own in
// a fresh folder. Tests fire events as the user's input would and read what
// the program showed or asked of the desktop.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/forms/runtime.h"
#include "platform/gui/headless/headless_backend.h"
#include "program/program.h"

namespace testing_support {

class HeadlessProgram {
public:
    HeadlessProgram() {
        // A name of its own for each run of the test program, and each program in it.
        static const auto run = std::chrono::steady_clock::now().time_since_epoch().count();
        static int counter = 0;
        configHome_ = std::filesystem::temp_directory_path() /
                      ("brevant-test-" + std::to_string(run) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(configHome_);
        std::filesystem::create_directories(configHome_);
        // The folder the platform keeps a user's settings in.
#ifdef _WIN32
        _wputenv_s(L"APPDATA", configHome_.c_str());
#else
        ::setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
#endif
        auto backend = std::make_unique<platform::HeadlessBackend>();
        desktop = backend.get();
        platform::AppInfo info;
        info.path = "/opt/brevant";
        info.exeName = "brevant";
        runtime = std::make_unique<platform::Runtime>(std::move(backend), info);
        brevant.makeWindowsIn(*runtime);
    }
    ~HeadlessProgram() {
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(configHome_, ec);
    }

    std::filesystem::path storeFile() const {
        return configHome_ / "Brevant" / "Brevant.conf";
    }

    // Writes the store file as INI text, before the program starts.
    void writeStoreText(const std::string& text) {
        std::filesystem::create_directories(storeFile().parent_path());
        std::ofstream(storeFile(), std::ios::binary) << text;
    }
    void writeStore(const std::map<std::string, std::string>& settings) {
        std::string text = "[Settings]\n";
        for (const auto& [k, v] : settings) text += k + "=" + v + "\n";
        writeStoreText(text);
    }
    std::string storeText() const {
        std::ifstream in(storeFile(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // What a fresh reader of the file sees under a key of section "Settings".
    std::string stored(const std::string& key) const {
        platform::SettingsStore fresh(storeFile());
        return fresh.read("Settings", key);
    }

    // Starts the program as its main does: the launchbar is the start-up window.
    template <class StartUpForm>
    StartUpForm& start() {
        StartUpForm* f = nullptr;
        runtime->dispatch([&] {
            f = &platform::form<StartUpForm>();
            f->Show();
        });
        return *f;
    }

    // Runs code as one event handler (what it writes is committed when it returns).
    template <class Fn>
    void fire(Fn&& fn) {
        runtime->dispatch(std::forward<Fn>(fn));
    }

    // The program's windows, made as its main makes them, with its one list.
    BrevantProgram brevant;
    platform::HeadlessBackend* desktop = nullptr;
    std::unique_ptr<platform::Runtime> runtime;

private:
    std::filesystem::path configHome_;
};

}  // namespace testing_support
