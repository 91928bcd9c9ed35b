// Brevant opens addresses and documents, never programs: which targets are refused, and
// what a refused launch shows and returns.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "launchbar/shell_open.h"
#include "platform/launch/launch_rule.h"
#include "support/headless_program.h"

namespace fs = std::filesystem;
using platform::launch_rule::isWindowsProgram;
using testing_support::HeadlessProgram;

namespace {

// One target for the refusal rule and whether that rule should count it as a program.
struct RuleCase {
    std::string target;
    bool program;
};

// Which text is an address (the one rule of a launch, --import and --export), what the
// desktop is handed for it, and the form a browser holds it in once opened.
TEST(LaunchRule, AnAddressIsWhatTheDesktopOpensAsOne) {
    using platform::launch_rule::browserForm;
    using platform::launch_rule::openedAddress;
    const struct {
        std::string text;
        std::optional<std::string> opened;
        std::string held;  // "" when there is no address
    } cases[] = {
        {"https://a.test/x", "https://a.test/x", "https://a.test/x"},
        {"www.example.net/some page", "http://www.example.net/some page",
         "http://www.example.net/some%20page"},
        {"WWW.a.test:8080/p", "http://WWW.a.test:8080/p", "http://WWW.a.test:8080/p"},
        {"ftp.a.test/pub", "ftp://ftp.a.test/pub", "ftp://ftp.a.test/pub"},
        {"news:comp.lang.c", "news:comp.lang.c", "news:comp.lang.c"},
        {"ssh://host.example/", "ssh://host.example/", "ssh://host.example/"},
        {"magnet:?xt=urn:btih:c12f&dn=a b", "magnet:?xt=urn:btih:c12f&dn=a b",
         "magnet:?xt=urn:btih:c12f&dn=a%20b"},
        {"mailto:x@y.test?subject=hi there", "mailto:x@y.test?subject=hi there",
         "mailto:x@y.test?subject=hi%20there"},
        {"http://a.test/a\tb\nc", "http://a.test/a\tb\nc", "http://a.test/abc"},
        {"http://bücher.test/straße?q=\"'<>`#f g", "http://bücher.test/straße?q=\"'<>`#f g",
         "http://bücher.test/stra%C3%9Fe?q=%22%27%3C%3E`#f%20g"},
        {"https://a.test/it's/{x}", "https://a.test/it's/{x}", "https://a.test/it's/%7Bx%7D"},
        {"file:///srv/notes/a b.txt", "file:///srv/notes/a b.txt", "file:///srv/notes/a%20b.txt"},
        // No address: a path, words, a bare host name, a drive, a browser's own.
        {"example.com", std::nullopt, ""},
        {"notes about nothing", std::nullopt, ""},
        {"C:\\Users\\me\\a.txt", std::nullopt, ""},
        {"/usr/share/doc", std::nullopt, ""},
        {"javascript:alert(1)", std::nullopt, ""},
        {"JavaScript:alert(1)", std::nullopt, ""},
        {"place:sort=8", std::nullopt, ""},
        {"data:text/html,x", std::nullopt, ""},
        {"about:blank", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    // SCOPED_TRACE names the failing text. The held form is checked only when an address was
    // found, so the "" entries are never compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<std::string> opened = openedAddress(c.text);
        EXPECT_EQ(opened, c.opened);
        if (opened) {
            EXPECT_EQ(browserForm(*opened), c.held);
        }
    }
}

// Windows' rule is by name alone, so it is checked on every system.
TEST(LaunchRule, WindowsProgramsAreKnownByTheirExtension) {
    // No file is created for these cases, so the result can rest only on the text. Case, quotes,
    // outer blanks, trailing dots and spaces, stream suffixes, and percent-encoding in file:
    // addresses all have to be seen through.
    const std::vector<RuleCase> cases = {
        // By path: drive, relative, either slash, on a share.
        {"C:\\Users\\me\\run.bat", true},
        {"C:\\Users\\me\\RUN.BAT", true},
        {"run.cmd", true},
        {"tools/setup.exe", true},
        {"C:/tools/Setup.Exe", true},
        {"..\\x.ps1", true},
        {"\\\\srv\\s\\a.exe", true},
        {"//srv/s/a.msi", true},
        {"D:x.com", true},
        {"C:\\a\\start.lnk", true},
        {"C:\\a\\site.url", true},
        {"C:\\a\\settings.reg", true},
        {"C:\\a\\page.hta", true},
        {"C:\\a\\script.js", true},
        {"C:\\a\\app.appref-ms", true},
        {"C:\\a\\saver.scr", true},
        {"C:\\a\\panel.cpl", true},
        // Windows drops trailing dots and spaces, and opens a file's data stream by name.
        {"C:\\a\\run.exe. ", true},
        {"C:\\a\\run.exe...", true},
        {"C:\\a\\run.exe::$DATA", true},
        {"C:\\a\\run.EXE::$data", true},
        {"C:\\a\\notes.txt:hidden.exe", true},
        {"\"C:\\a\\run.bat\"", true},
        {"  C:\\a\\run.bat  ", true},
        // By file: address, percent-decoded, with or without host.
        {"file:///C:/x.cmd", true},
        {"FILE:///C:/x.CMD", true},
        {"file:C:/x.bat", true},
        {"file:/C:/x.bat", true},
        {"file://localhost/C:/x.vbs", true},
        {"file://srv/s/a.exe", true},
        {"file:///C:/x%2Eexe", true},
        {"file:///C:/x.%65%78%65", true},
        {"file:///C:/dir%5Cx.exe", true},
        {"file:///C:/x.bat?query", true},
        {"file:///C:/x.bat#part", true},
        {"file:///C:/x%2Ebat%20.", true},
        // Documents, folders and web addresses open as before.
        {"C:\\a\\notes.txt", false},
        {"C:\\a\\report.pdf", false},
        {"C:\\a\\folder", false},
        {"C:\\a\\exe", false},
        {"C:\\a.exe\\readme.txt", false},
        {"C:\\a\\archive.exec.txt", false},
        {"C:\\Program Files\\Brevant\\BrevantHelp.chm", false},
        {"/opt/brevant/BrevantHelp.html", false},
        {"file:///C:/a/notes.txt", false},
        {"http://example.com/", false},
        {"https://example.com/setup.exe", false},  // a download: the browser asks
        {"http://x/a.exe", false},
        {"ftp://ftp.example.org/pub/tool.msi", false},
        {"www.example.com", false},
        {"WWW.Example.COM/run.bat", false},
        {"ftp.example.org", false},
        {"mailto:someone@example.com", false},
        {"news:comp.lang.c++", false},
        {"", false},
    };
    // Each case is checked on its own, with the target in the trace.
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(isWindowsProgram(c.target), c.program);
    }
}

// A launch through the shell open, with this system's rule.
class LaunchRefusal : public ::testing::Test {
protected:
    // What one launch left behind: shellOpen's return value, whether any shell request reached the
    // desktop, and the messages shown.
    struct Outcome {
        bool accepted;
        bool handedOn;
        std::vector<std::string> messages;
    };

    // A fresh HeadlessProgram for every target, so the shell calls and messages of one launch
    // never count toward the next.
    Outcome launch(const std::string& target) {
        HeadlessProgram program;
        // Starts true, so only a false return from shellOpen counts as a refusal.
        bool accepted = true;
        program.fire([&] { accepted = launch::shellOpen(target, 10, "", "", "open"); });
        // At most one message box, and any message box must have the Brevant caption.
        EXPECT_TRUE(program.desktop->captions.empty() ||
                    program.desktop->captions == std::vector<std::string>{"Brevant"});
        return {accepted, !program.desktop->shellCalls.empty(), program.desktop->messages};
    }

    // A refusal returns false, hands nothing to the desktop, and shows exactly one message that
    // quotes the target as given, outer quotes and blanks included.
    void expectRefused(const std::string& target) {
        SCOPED_TRACE("refused: " + target);
        const Outcome o = launch(target);
        EXPECT_FALSE(o.accepted);
        EXPECT_FALSE(o.handedOn);
        EXPECT_EQ(o.messages, std::vector<std::string>{"\"" + target +
                                                       "\" is a program, and Brevant opens web "
                                                       "addresses and documents, not programs, "
                                                       "so it was not opened."});
    }

    // An accepted launch reaches the desktop and shows no message at all.
    void expectOpened(const std::string& target) {
        SCOPED_TRACE("opened: " + target);
        const Outcome o = launch(target);
        EXPECT_TRUE(o.accepted);
        EXPECT_TRUE(o.handedOn);
        EXPECT_TRUE(o.messages.empty());
    }
};

// A name without an extension is one the Windows shell may complete to a program.
TEST(LaunchRule, WindowsNamesWithoutExtensionAreFound) {
    using platform::launch_rule::windowsExtensionlessPaths;
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"calc", {"calc"}},
        {" notepad. ", {"notepad."}},
        {"C:\\Windows\\notepad", {"C:\\Windows\\notepad"}},
        {"tools/run", {"tools/run"}},
        {"file:///C:/tools/run", {"C:/tools/run"}},
        {"file://localhost/C:/run", {"C:/run"}},
        {"file://srv/share/run", {"//srv/share/run"}},
        {"\\\\srv\\share\\tool", {"\\\\srv\\share\\tool"}},
        {"C:\\Users\\", {}},
        {"D:", {}},
        {"notes.txt", {}},
        {"www.example", {}},
        {"http://example.com/run", {}},
        {"mailto:someone", {}},
        {"", {}},
    };
    // The whole vector is compared, and the target is printed on a mismatch.
    for (const auto& [target, paths] : cases)
        EXPECT_EQ(windowsExtensionlessPaths(target), paths) << target;
}

#ifdef _WIN32

// These go through the real Windows rule, so a name with no extension is refused even with no file
// behind it.
TEST_F(LaunchRefusal, ProgramsAreRefusedAndEverythingElseOpens) {
    for (const char* target :
         {"C:\\a\\run.bat", "C:\\a\\RUN.BAT", "file:///C:/x.cmd", "\\\\srv\\s\\a.exe",
          "file://srv/s/a.exe", "file:///C:/x%2Eexe", "C:\\a\\run.exe. ",
          // Nothing has these names: the shell would complete them to a program.
          "notepad", "cmd.", "C:\\windows\\notepad", "file:///C:/windows/system32/cmd"})
        expectRefused(target);
    // Web addresses, documents, folders and plain words must reach the desktop untouched, whatever
    // their path ends in.
    for (const char* target :
         {"http://x/a.exe", "https://example.com/", "mailto:a@example.com", "www.example.com",
          "C:\\a\\notes.txt", "C:\\a\\BrevantHelp.chm", "C:\\windows", "file:///C:/windows/",
          // No program has these names: plain words are no program.
          "no such program here", "a|b/c"})
        expectOpened(target);
}

// Files that exist, in a folder of their own: what a name does not say, the file does.
class WindowsFileRefusal : public LaunchRefusal {
protected:
    // Each test gets its own folder under the temporary directory.
    void SetUp() override {
        // The process id and tick count keep concurrent test processes out of each other's folder.
        root_ =
            fs::temp_directory_path() / ("brevant-rule-" + std::to_string(GetCurrentProcessId()) +
                                         "-" + std::to_string(GetTickCount()));
        // This also creates root_. The spaced subfolder name is long, so the file system may give
        // it a short name that differs from it.
        fs::create_directories(root_ / "a long folder name");
    }
    // Removes the folder and everything made in it, even after a failed check.
    void TearDown() override { fs::remove_all(root_); }
    void make(const std::string& name, const std::string& content) {
        // Binary mode writes the bytes exactly. The temporary stream closes at the end of the
        // statement, so the file is complete before any launch.
        std::ofstream(root_ / name, std::ios::binary) << content;
    }
    std::string at(const std::string& name) const { return (root_ / name).string(); }
    // Its 8.3 short name; the name itself where the file system keeps none.
    std::string shortName(const std::string& name) const {
        // GetShortPathNameW returns the length without the terminator on success, 0 on failure,
        // and a larger number when MAX_PATH is too small. Both failure cases fall back to the long
        // path.
        const std::wstring path = (root_ / name).wstring();
        wchar_t buffer[MAX_PATH] = {};
        const DWORD n = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
        EXPECT_GT(n, 0u) << name;
        return n > 0 && n < MAX_PATH ? fs::path(std::wstring(buffer, n)).string() : at(name);
    }

    fs::path root_;
};

TEST_F(WindowsFileRefusal, ProgramsWithoutAProgramsNameAreRefused) {
    // The explicit length of 8 keeps the embedded zero bytes that a plain C string would stop at.
    const std::string program("MZ\x90\0\3\0\0\0", 8);
    // The same content at the top and in the spaced subfolder, so the short-folder path below
    // names a real program file.
    make("runme", program);
    make("a long folder name\\runme", program);
    // Text that only contains those two letters later on must still count as a document.
    make("notes", "plain text, MZ further on");
    make("program.txt", program);  // a text file to the shell: it opens in an editor
    make("a long program name.appref-ms", "x");
    make("a long program name.bat", "@echo off");
    make("a long document name.txt", "x");
    fs::create_directory(root_ / "folder");

    std::string url = "file:///" + at("runme");
    std::replace(url.begin(), url.end(), '\\', '/');
    // None of these has a program's extension except the .bat short name, so each refusal has to
    // come from the file itself or from how the shell resolves the name.
    std::vector<std::string> refused = {
        at("runme"),
        at("runme") + ". ",
        url,
        shortName("a long folder name") + "\\runme",
        shortName("a long program name.bat"),
    };
    // The short name cuts the long extension to three letters (".APP").
    const std::string appref = shortName("a long program name.appref-ms");
    // Where no short name is kept, shortName returns the long path and this case is skipped.
    // Otherwise the name rule alone must not flag it, and the launch must still be refused.
    if (appref != at("a long program name.appref-ms")) {
        EXPECT_FALSE(platform::launch_rule::isWindowsProgram(appref)) << appref;
        refused.push_back(appref);
    }
    for (const std::string& target : refused) expectRefused(target);
    // A program's bytes under a .txt name, a folder, and a document's short name all open.
    for (const std::string& target :
         {at("notes"), at("program.txt"), at("folder"), shortName("a long document name.txt")})
        expectOpened(target);
}

#else

// Files in a folder of their own, which is also the working folder.
class LinuxLaunchRefusal : public LaunchRefusal {
protected:
    // mkdtemp fills in the X's in place and fails with null. ASSERT stops the test before any file
    // is made.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "brevant-rule-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The working folder is moved into root_, so bare names such as "script.sh" resolve there.
        saved_ = fs::current_path();
        fs::current_path(root_);
        // Every file holds the same script line, so only its mode and name set it apart.
        make("script.sh", fs::perms::owner_all);
        // Only the others' execute bit is set, and the test refuses it anyway: any execute bit
        // makes a program.
        make("only others may run", fs::perms::owner_read | fs::perms::others_exec);
        // The percent-encoded file: address in the refused list names this file byte for byte.
        make("caf\xc3\xa9 run", fs::perms::owner_all);
        // .desktop files are refused without any execute bit, in either letter case. The folder of
        // that name opens.
        make("launcher.desktop", fs::perms::owner_read | fs::perms::owner_write);
        make("Launcher.DESKTOP", fs::perms::owner_read | fs::perms::owner_write);
        make("notes.txt", fs::perms::owner_read | fs::perms::owner_write);
        make("setup.exe", fs::perms::owner_read | fs::perms::owner_write);
        fs::create_directory(root_ / "folder");
        fs::create_directory(root_ / "folder.desktop");
    }
    // Restores the working folder before deleting root_, so the process is not left inside a
    // removed folder.
    void TearDown() override {
        fs::current_path(saved_);
        fs::remove_all(root_);
    }
    void make(const std::string& name, fs::perms mode) {
        std::ofstream(root_ / name) << "#!/bin/sh\n";
        fs::permissions(root_ / name, mode);
    }
    // Absolute path of a name inside root_.
    std::string at(const std::string& name) const { return (root_ / name).string(); }

    fs::path root_, saved_;
};

// The refused list covers relative names, file: addresses with and without a host, an uppercase
// scheme with no slashes, and percent-encoded dots, letters and spaces. A query and fragment must
// not hide the file.
TEST_F(LinuxLaunchRefusal, ProgramsAreRefusedAndEverythingElseOpens) {
    const std::vector<std::string> refused = {
        at("script.sh"),
        "script.sh",
        "./script.sh",
        at("only others may run"),
        at("launcher.desktop"),
        "Launcher.DESKTOP",
        "file://" + at("script.sh"),
        "file://localhost" + at("script.sh"),
        "FILE:" + at("script.sh"),
        "file://" + root_.string() + "/script%2Esh",
        "file://" + root_.string() + "/%73cript.sh?x=1#y",
        "file://" + root_.string() + "/caf%C3%A9%20run",
        "file://" + root_.string() + "/launcher.desktop",
    };
    for (const std::string& target : refused) expectRefused(target);

    // Names only count as programs through the file they resolve to. A .sh path in a web address,
    // or a .exe without an execute bit, opens.
    const std::vector<std::string> opened = {
        "folder",
        at("folder"),
        "folder.desktop",
        "notes.txt",
        "file://" + at("notes.txt"),
        "setup.exe",  // a Windows name, without an execute bit, is a document here
        "http://example.com/script.sh",
        "https://example.com/",
        "mailto:someone@example.com",
        "www.example.com",
    };
    for (const std::string& target : opened) expectOpened(target);
}

#endif

}  // namespace
