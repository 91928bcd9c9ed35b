// The autostart entry: how a program's path becomes its Exec line, and how an entry
// that a desktop's settings turned off reads.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/startup/autostart_entry.h"

namespace {

using platform::autostart::entryText;
using platform::autostart::execValue;
using platform::autostart::readEntry;

struct ExecCase {
    const char* program;
    std::optional<std::string> exec;  // as it stands in the file
};

TEST(AutostartEntry, ExecNamesTheProgramAsTheFormatAsks) {
    const ExecCase cases[] = {
        {"brevant", "brevant"},
        {"/usr/bin/brevant", "/usr/bin/brevant"},
        {"/home/ann/My Tools/brevant", "\"/home/ann/My Tools/brevant\""},
        // Inside quotes " ` $ \ take a backslash, and every backslash is then doubled.
        {"/opt/a\"b/brevant", "\"/opt/a\\\\\"b/brevant\""},
        {"/opt/$HOME/brevant", "\"/opt/\\\\$HOME/brevant\""},
        {"/opt/a\\b/brevant", "\"/opt/a\\\\\\\\b/brevant\""},
        {"/opt/50%/brevant", "/opt/50%%/brevant"},
        {"/opt/it's/brevant", "\"/opt/it's/brevant\""},
        {"/opt/line\nbreak/brevant", std::nullopt},
        {"", std::nullopt},
    };
    for (const ExecCase& c : cases) EXPECT_EQ(execValue(c.program), c.exec) << c.program;
}

TEST(AutostartEntry, WrittenEntryReadsBackItsProgram) {
    for (const char* program : {"brevant", "/usr/bin/brevant", "/home/ann/My Tools/brevant",
                                "/opt/a\"b/$x`y\\z/50%/brevant"}) {
        const std::optional<std::string> exec = execValue(program);
        ASSERT_TRUE(exec) << program;
        const auto reading = readEntry(entryText(*exec));
        EXPECT_EQ(reading.program, program);
        EXPECT_FALSE(reading.turnedOff) << program;
    }
}

// A session skips an entry whose TryExec names no program, silently, once Brevant
// has been removed: it names the program as Exec does, as a plain string.
TEST(AutostartEntry, TryExecNamesTheProgram) {
    const struct {
        const char* program;
        std::string line;
    } cases[] = {
        {"brevant", "TryExec=brevant"},
        {"/home/ann/My Tools/brevant", "TryExec=/home/ann/My Tools/brevant"},
        {"/opt/a\\b/50%/$x/brevant", "TryExec=/opt/a\\\\b/50%/$x/brevant"},
    };
    for (const auto& c : cases) {
        const std::string entry = entryText(execValue(c.program).value());
        EXPECT_NE(entry.find("\n" + c.line + "\n"), std::string::npos) << entry;
    }
}

TEST(AutostartEntry, TurnedOffByTheDesktopsSettings) {
    struct Case {
        const char* text;
        bool turnedOff;
    };
    const Case cases[] = {
        {"[Desktop Entry]\nExec=brevant\nHidden=true\n", true},
        {"[Desktop Entry]\nExec=brevant\nX-GNOME-Autostart-enabled=false\n", true},
        {"[Desktop Entry]\r\nExec=brevant\r\nX-GNOME-Autostart-enabled = false\r\n", true},
        {"[Desktop Entry]\nExec=brevant\nX-GNOME-Autostart-enabled=true\nHidden=false\n", false},
        // Keys of another group say nothing about the entry.
        {"[Desktop Entry]\nExec=brevant\n[Desktop Action x]\nHidden=true\n", false},
        {"# Hidden=true\n[Desktop Entry]\nExec=brevant\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(readEntry(c.text).turnedOff, c.turnedOff) << c.text;
}

}  // namespace
