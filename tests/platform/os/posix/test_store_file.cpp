// The settings store on Linux's file layer: modes, symbolic links, folders
// that cannot be written, what is not a regular file, interrupted and killed
// saves, and where the store lives by default.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/store/settings_store.h"
#include "platform/store/settings_store_fixture.h"
#include "platform/store/store_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Stats the path, following symlinks; a failed stat is recorded as a non-fatal test failure naming
// the file, and the zero-initialised struct is returned so the caller's comparisons still run.
struct stat statOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st;
}

// The link's target holds lines that are not in the store's format, and a commit through the link
// must append to them rather than drop them.
TEST_F(SettingsStoreTest, LinkedFileOfOtherLinesKeepsThemAll) {
    const fs::path real = dir_ / "accounts";
    const std::string lines = "root:x:0:0::/root:/bin/sh\nuser:x:1000:1000::/home/user:/bin/sh\n";
    spit(real, lines);
    fs::create_symlink(real, file_);
    SettingsStore store(file_);
    // 61 writes: only keys 0 and 1 get "x", and keys 2 to 60 get empty strings.
    for (int k = 0; k <= 60; ++k) store.write("Settings", std::to_string(k), k < 2 ? "x" : "");
    ASSERT_TRUE(store.commit().ok());
    EXPECT_TRUE(fs::is_symlink(file_));
    const std::string after = slurp(real);
    // The target's original bytes must survive unchanged as its prefix; on failure only the first
    // 200 characters are printed.
    EXPECT_TRUE(after.starts_with(lines)) << after.substr(0, 200);
    EXPECT_EQ(SettingsStore(file_).read("Settings", "1"), "x");
}

// A link to a path that does not exist yet reads as an empty store with no read problem, and a
// commit creates the target through the link, including its missing "elsewhere" folder.
TEST_F(SettingsStoreTest, DanglingLinkIsAMissingFileWhoseTargetASaveCreates) {
    const fs::path target = dir_ / "elsewhere" / "real.conf";
    fs::create_symlink(target, file_);
    SettingsStore store(file_);
    EXPECT_EQ(store.read("Settings", "0"), "");
    EXPECT_FALSE(store.takeReadProblem());
    store.write("Settings", "0", "first");
    ASSERT_TRUE(store.commit().ok());
    EXPECT_TRUE(fs::is_symlink(file_));
    // Reading the target path directly proves the save landed behind the link and did not put a
    // regular file where the link was.
    EXPECT_EQ(SettingsStore(target).read("Settings", "0"), "first");
}

// 20 rounds of 61 writes, 1220 in all, stay in memory and reach the disk in a single commit.
TEST_F(SettingsStoreTest, ManyWritesReplaceTheFileOnce) {
    spit(file_, "[Settings]\n0=old\n");
    const ino_t before = statOf(file_).st_ino;
    SettingsStore store(file_);
    for (int round = 0; round < 20; ++round) {
        for (int k = 0; k <= 60; ++k)
            store.write("Settings", std::to_string(k), std::to_string(round * 100 + k));
    }
    // Before the commit the disk is untouched: same inode, same bytes.
    EXPECT_EQ(statOf(file_).st_ino, before);
    EXPECT_EQ(slurp(file_), "[Settings]\n0=old\n");
    ASSERT_TRUE(store.commit().ok());
    const ino_t after = statOf(file_).st_ino;
    // A new inode shows the save put a new file in place instead of writing into the old one.
    EXPECT_NE(after, before);
    // No temporary file is left beside the store after a successful save.
    EXPECT_EQ(namesIn(dir_), std::set<std::string>{"brevant.conf"});

    SettingsStore reader(file_);
    for (int k = 0; k <= 60; ++k)
        EXPECT_EQ(reader.read("Settings", std::to_string(k)), std::to_string(1900 + k));
    ASSERT_TRUE(store.commit().ok());
    // A successful commit clears what was pending, so a second commit replaces nothing and the
    // inode stays.
    EXPECT_EQ(statOf(file_).st_ino, after);
}

TEST_F(SettingsStoreTest, CommitWithNothingPendingTouchesNothing) {
    {
        SettingsStore store(file_);
        EXPECT_EQ(store.read("Settings", "0"), "");
        EXPECT_TRUE(store.commit().ok());
    }
    // Reading a missing file and committing nothing must not create it.
    EXPECT_FALSE(fs::exists(file_));

    spit(file_, "[Settings]\n0=zero\n");
    ASSERT_EQ(::chmod(file_.c_str(), 0640), 0);
    // A distinct mode is set before the stat, so the snapshot also covers the mode.
    const struct stat before = statOf(file_);
    {
        SettingsStore store(file_);
        EXPECT_EQ(store.read("Settings", "0"), "zero");
        // Reading alone leaves nothing pending.
        EXPECT_FALSE(store.hasPendingWrites());
        EXPECT_TRUE(store.commit().ok());
    }
    const struct stat after = statOf(file_);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // Comparing both the seconds and the nanoseconds of the modification time catches even a
    // rewrite within the same second.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(slurp(file_), "[Settings]\n0=zero\n");
}

// A file the store creates gets 0600, while an existing file's mode survives a save even though
// the save installs a new inode.
TEST_F(SettingsStoreTest, CommitKeepsTheModeOfTheFileAndMakesNewFilesPrivate) {
    {
        SettingsStore store(file_);
        store.write("Settings", "0", "a");
        ASSERT_TRUE(store.commit().ok());
    }
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    EXPECT_EQ(statOf(file_).st_mode & 07777, 0600u);
    ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
    SettingsStore store(file_);
    store.write("Settings", "0", "b");
    ASSERT_TRUE(store.commit().ok());
    EXPECT_EQ(statOf(file_).st_mode & 07777, 0644u);
}

TEST_F(SettingsStoreTest, CommitWritesThroughASymlink) {
    const fs::path real = dir_ / "real.conf";
    spit(real, "[Settings]\n0=a\n");
    fs::create_symlink(real, file_);
    SettingsStore store(file_);
    store.write("Settings", "1", "b");
    ASSERT_TRUE(store.commit().ok());
    EXPECT_TRUE(fs::is_symlink(file_));
    // The new key is added to the existing section after key 0, and the link itself stays a link.
    EXPECT_EQ(slurp(real), "[Settings]\n0=a\n1=b\n");
}

// Every missing parent folder is created with mode 0700, not only the last one.
TEST_F(SettingsStoreTest, CommitCreatesMissingFoldersPrivately) {
    const fs::path file = dir_ / "config" / "brevant" / "brevant.conf";
    SettingsStore store(file);
    store.write("Settings", "Font", "Sans");
    ASSERT_TRUE(store.commit().ok());
    EXPECT_EQ(statOf(dir_ / "config").st_mode & 0777, 0700u);
    EXPECT_EQ(statOf(dir_ / "config" / "brevant").st_mode & 0777, 0700u);
    EXPECT_EQ(SettingsStore(file).read("Settings", "Font"), "Sans");
}

TEST_F(SettingsStoreTest, FailedCommitDropsItsWrites) {
    const fs::path blocker = dir_ / "config";
    // A regular file named "config" stands where a folder must be created, so creating the parents
    // fails with the OS text for ENOTDIR.
    spit(blocker, "a file where a folder should be");
    SettingsStore store(blocker / "brevant" / "brevant.conf");
    store.write("Settings", "Font", "Sans");
    const Status failed = store.commit();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().number, err::DeviceIOError);
    EXPECT_NE(failed.error().description.find("Not a directory"), std::string::npos)
        << failed.error().description;
    // A failed commit drops its pending writes instead of keeping them for a retry.
    EXPECT_FALSE(store.hasPendingWrites());
    EXPECT_EQ(store.read("Settings", "Font"), "") << "memory holds what the disk holds";

    // Once the disk would take it, a later command that writes nothing saves nothing.
    fs::remove(blocker);
    ASSERT_TRUE(store.commit().ok());
    // The dropped write is not replayed: a commit with nothing pending succeeds without creating
    // the file.
    EXPECT_FALSE(fs::exists(store.path().native()));
    store.write("Settings", "Size", "9");
    ASSERT_TRUE(store.commit().ok());
    SettingsStore fresh(store.path());
    EXPECT_EQ(fresh.read("Settings", "Size"), "9");
    // Font is absent from the later save, so the dropped write did not ride along with Size.
    EXPECT_EQ(fresh.read("Settings", "Font"), "");
}

TEST_F(SettingsStoreTest, UnwritableFolderFailsAndLeavesTheOldFile) {
    const fs::path folder = dir_ / "locked";
    fs::create_directory(folder);
    const fs::path file = folder / "brevant.conf";
    const std::string old = "[Settings]\nFont=Sans\n";
    spit(file, old);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // 0555 lets the folder be read and entered but not gain new entries, so no new file can be
    // made there; dir_ is opened to 0755 so the child can still reach the folder after giving up
    // root.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);

    // Root may write anywhere, so the attempt runs in a child that gives root up.
    const pid_t child = ::fork();
    // The child reports through its exit code: 10 if it could not give up root, 1 to 3 for each
    // failed check, and 0 for success; _exit skips atexit handlers and destructors inherited from
    // the parent.
    ASSERT_NE(child, -1);
    if (child == 0) {
        // setgroups and setgid must come before setuid, because once the uid is not root the
        // process may no longer change its groups.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        SettingsStore store(file);
        store.write("Settings", "Font", "Serif");
        const Status status = store.commit();
        if (status.ok()) ::_exit(1);
        if (status.error().number != err::DeviceIOError) ::_exit(2);
        if (store.hasPendingWrites()) ::_exit(3);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The refused save left the old bytes and no temporary file in the folder.
    EXPECT_EQ(slurp(file), old);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"brevant.conf"});
}

// --- what stands at the store's path ----------------------------------------------------------

// Runs body in a child with a time limit, so that a read that blocks fails the test
// instead of hanging it; the child's exit status is what body returned.
int withinSeconds(unsigned seconds, const std::function<int()>& body) {
    // The body's return value becomes the exit status and is truncated to 0–255; the alarm's
    // SIGALRM, by default, kills a child that blocks.
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal yields 100 plus the signal number (SIGALRM, 14, gives 114), which
    // the body's own codes 1 to 5 cannot collide with.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Runs in a child because opening a named pipe for reading can block until a writer appears and
// /dev/zero never ends, so only a bounded child can turn a hang into a failure.
TEST_F(SettingsStoreTest, OnlyARegularFileIsReadOrReplaced) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        // Must appear as a substring of both the read problem and the refused commit's
        // description.
        const char* said;  // part of the description
    };
    const Case cases[] = {
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder"},
        {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "is a named pipe"},
        {"link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a device"},
        {"link to a folder", [this](const fs::path& p) { fs::create_symlink(dir_, p); },
         "is a folder"},
        {"oversized file",
         [](const fs::path& p) {
             spit(p, "[Settings]\n0=x\n");
             // The file becomes one byte over the limit, so the size must be checked before the
             // content is read.
             fs::resize_file(p, store_file::MaxSize + 1);  // sparse: costs no disk
         },
         "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own path named after it, e.g. "named pipe.conf".
        const fs::path path = dir_ / (std::string(c.name) + ".conf");
        c.make(path);
        // The store lives only in the forked child, so nothing it does touches the parent's state.
        const int status = withinSeconds(20, [&] {
            SettingsStore store(path);
            if (store.read("Settings", "0") != "") return 1;
            const std::optional<Error> problem = store.takeReadProblem();
            if (!problem || problem->description.find(c.said) == std::string::npos) return 2;
            // The read problem is handed out once; a second take must return nothing.
            if (store.takeReadProblem()) return 3;  // said once
            store.write("Settings", "0", "x");
            const Status saved = store.commit();
            // The refused save must also drop its pending write.
            if (saved.ok() || store.hasPendingWrites()) return 4;
            // A fresh store that never read the path refuses to replace it as well.
            SettingsStore writer(path);
            writer.write("Settings", "0", "x");
            const Status written = writer.commit();
            if (written.ok() || written.error().description.find(c.said) == std::string::npos)
                return 5;
            return 0;
        });
        EXPECT_EQ(status, 0);
        // symlink_status does not follow links, so a link still counts as not being a regular
        // file, and the oversized file stays regular but over MaxSize; only a small regular file
        // would mean the store replaced the path.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path)) &&
                     fs::file_size(path) <= store_file::MaxSize)
            << "nothing was written in its place";
    }
}

// The first read runs in the test process without a time limit, so the store's read must return on
// a named pipe without blocking.
TEST_F(SettingsStoreTest, FileThatCouldNotBeReadAtFirstIsNeverReplaced) {
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    SettingsStore store(file_);
    EXPECT_EQ(store.read("Settings", "0"), "");
    ASSERT_TRUE(store.takeReadProblem());
    // The user mends the file while the program runs; the list it holds was never read.
    fs::remove(file_);
    spit(file_, "[Settings]\n0=precious\n");
    // An empty value, which would overwrite "precious" if the save went through.
    store.write("Settings", "0", "");
    const Status saved = store.commit();
    ASSERT_FALSE(saved.ok());
    // The refusal rests on the store never having loaded the file, not on what now stands at the
    // path.
    EXPECT_NE(saved.error().description.find("never read"), std::string::npos);
    EXPECT_EQ(slurp(file_), "[Settings]\n0=precious\n");
}

TEST_F(SettingsStoreTest, WhatAnInterruptedSaveLeftIsRemovedAtTheNextStart) {
    spit(file_, "[Settings]\n0=a\n");
    // A save killed halfway: the file size limit stops it in the middle of its write.
    const pid_t child = ::fork();
    if (child == 0) {
        // Writes past 16 bytes raise SIGXFSZ, and SIG_DFL makes that signal end the process
        // whatever disposition was inherited; the 4110-byte content passes the limit early, in the
        // middle of the save.
        const rlimit small{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::signal(SIGXFSZ, SIG_DFL);
        (void)store_file::replace(file_, "[Settings]\n0=" + std::string(4096, 'x') + "\n");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must die from SIGXFSZ: a normal exit would mean the save never passed the limit.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    std::set<std::string> left = namesIn(dir_);
    left.erase(file_.filename());
    // Exactly one leftover must remain besides the store file, and it carries the save's
    // temporary-name prefix.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left.begin()->starts_with(".brevant.conf.brevant-save-")) << *left.begin();

    // A file of that form that belongs to another user is not this program's.
    const fs::path others = dir_ / ".brevant.conf.brevant-save-0ther5";
    const bool asRoot = ::geteuid() == 0;
    // Only root may give a file to another owner, so without root this part of the check is
    // skipped.
    if (asRoot) {
        spit(others, "another user's");
        ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
    }
    // removeLeftovers must delete this process's leftover, keep the one owned by someone else, and
    // leave the store file alone.
    SettingsStore(file_).removeLeftovers();
    std::set<std::string> expected = {file_.filename()};
    if (asRoot) expected.insert(others.filename());
    EXPECT_EQ(namesIn(dir_), expected);
    EXPECT_EQ(slurp(file_), "[Settings]\n0=a\n");
}

// --- damaged files -----------------------------------------------------------------------------

struct Garbage {
    const char* name;
    // Raw content appended after a known section; it may hold NUL bytes, so it is a std::string
    // with an explicit length, not a C string.
    std::string bytes;
};

std::vector<Garbage> garbageFiles() {
    // 64 rounds of the 256 byte values give 16384 bytes, each value appearing 64 times.
    std::string everyByte;
    for (int round = 0; round < 64; ++round) {
        for (int c = 0; c < 256; ++c) everyByte += char(c);
    }
    // The NUL case passes its length, 27, so that construction does not stop at the first NUL; 8
    // << 20 is 8 MiB and 1 << 20 is 1 MiB.
    return {
        {"random bytes", randomBytes(256 * 1024, 1)},
        {"NUL bytes", std::string(64 * 1024, '\0')},
        {"NULs inside lines", std::string("[Settings]\nk\0ey=va\0lue\n\0\0=\0\n", 27)},
        {"invalid UTF-8", "\xFF\xFE\xC0\x80\xED\xA0\x80=\xF8\x88\n[\xFF]\n\xC3=\xC3\n"},
        {"every byte value", everyByte},
        {"unterminated quote", "[Settings]\nbroken=\"never closed\nlost=x\n"},
        {"unterminated quote in a key", "\"k=1\n[Settings]\n"},
        {"unterminated section", "[Settings\nfoo=1\n["},
        {"lines without equals", "just words\nmore words\n[Settings]\nnothing here\n"},
        {"huge single line", std::string(8 << 20, 'a')},
        {"huge value", "[Settings]\nbig=" + std::string(8 << 20, 'b') + "\n"},
        {"many quotes", std::string(1 << 20, '"')},
        {"many backslashes", std::string((1 << 20) + 1, '\\')},
        {"backslash at the end", "[Settings]\nk=v\\"},
        {"backslash CR at the end", "[Settings]\nk=v\\\r"},
        {"lone CRs", "[Settings]\rcr=1\rfoo=2"},
        {"percent junk", "%U%U%=%%U12\n%UDC00%UD800=1\n[%UD800]\n"},
        {"brackets", "[[[[[]]]]=]]\n]=[\n[]\n"},
        {"comments only", ";;;;\n; x\n;\"\n"},
        {"escapes at the end", "[Settings]\na=\\x\nb=\\xd83d\nc=\\1777777777"},
        {"commas", std::string(1 << 20, ',') + "=" + std::string(1 << 20, ',')},
    };
}

TEST_F(SettingsStoreTest, DamagedFilesAreReadWithoutHarmAndKeptUntilACommit) {
    const std::string known = "[Settings]\nkeep=kept\n";
    for (const Garbage& g : garbageFiles()) {
        SCOPED_TRACE(g.name);
        // The known section comes first, so "keep" must read back whatever garbage follows it.
        const std::string damaged = known + g.bytes;
        spit(file_, damaged);
        const ino_t inode = statOf(file_).st_ino;
        {
            SettingsStore store(file_);
            EXPECT_EQ(store.read("Settings", "keep"), "kept");
            (void)store.read("Settings", "0");
            (void)store.read("", "");
            // Reads alone, including an empty section and key, leave nothing pending, so the
            // damaged bytes and the inode survive this commit.
            EXPECT_TRUE(store.commit().ok());
        }
        EXPECT_EQ(statOf(file_).st_ino, inode);
        EXPECT_EQ(slurp(file_), damaged);

        {
            SettingsStore store(file_);
            store.write("Settings", "Added", "yes");
            ASSERT_TRUE(store.commit().ok());
        }
        // What was read survives, and the rewritten file reads back the same way again.
        SettingsStore reread(file_);
        EXPECT_EQ(reread.read("Settings", "keep"), "kept");
        EXPECT_EQ(reread.read("Settings", "Added"), "yes");
        const std::string rewritten = slurp(file_);
        reread.write("Settings", "Added", "again");
        ASSERT_TRUE(reread.commit().ok());
        std::string expected = rewritten;
        // 9 is the length of "Added=yes"; the second save must change only that line, so the
        // rewritten form is stable when saved again.
        expected.replace(expected.find("Added=yes"), 9, "Added=again");
        EXPECT_EQ(slurp(file_), expected);
        // Each damaged case starts from a file of its own.
        fs::remove(file_);
    }
}

// --- interrupted writers -----------------------------------------------------------------------

TEST_F(SettingsStoreTest, KilledWriterLeavesACompleteSave) {
    // A large value makes each save slow enough that kills often land during a write.
    const std::string filler(20000, 'x');
    // A fixed seed makes the delays, 0 to 40 ms, repeat from run to run.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    int roundsWithASave = 0;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            SettingsStore store(file_);
            // The child saves until it is killed; every value of one save carries the same
            // "round.save" stamp, so the reader can tell whether all keys come from a single save.
            for (long save = 0;; ++save) {
                const std::string stamp = std::to_string(round) + "." + std::to_string(save);
                for (int k = 0; k <= 60; ++k)
                    store.write("Settings", std::to_string(k), stamp + ":" + std::to_string(k));
                store.write("Settings", "Filler", stamp + filler);
                store.write("Settings", "Stamp", stamp);
                // Exit code 3 makes a failed commit show up as a non-signal exit, which the parent
                // rejects.
                if (!store.commit().ok()) ::_exit(3);
            }
        }
        // Odd rounds wait, for up to 20 seconds, until a save from this round is on disk; even
        // rounds may be killed before their first save ends.
        if (round % 2 == 1) {
            // Let this round save at least once, so kills also land between later saves.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            const std::string prefix = std::to_string(round) + ".";
            while (!SettingsStore(file_).read("Settings", "Stamp").starts_with(prefix) &&
                   std::chrono::steady_clock::now() < deadline)
                ::usleep(1000);
        }
        ::usleep(useconds_t(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed";

        SCOPED_TRACE("round " + std::to_string(round));
        if (!fs::exists(file_)) {
            // Once any round has saved, a later kill must never leave the file missing.
            EXPECT_EQ(roundsWithASave, 0) << "a saved file disappeared";
            continue;
        }
        SettingsStore reader(file_);
        const std::string stamp = reader.read("Settings", "Stamp");
        ASSERT_FALSE(stamp.empty());
        // A stamp from an earlier round means this round was killed before its first save
        // completed, and the file still holds the previous complete save.
        if (stamp.starts_with(std::to_string(round) + ".")) ++roundsWithASave;
        for (int k = 0; k <= 60; ++k)
            EXPECT_EQ(reader.read("Settings", std::to_string(k)), stamp + ":" + std::to_string(k));
        EXPECT_EQ(reader.read("Settings", "Filler"), stamp + filler);
    }
    // The six odd rounds each wait for a save of their own, so at least six rounds count unless a
    // wait runs out.
    EXPECT_GE(roundsWithASave, 6);
}

// --- default location --------------------------------------------------------------------------

class ScopedEnv {
public:
    // The old value is copied into a std::string, because setenv may invalidate the pointer getenv
    // returned; a null value means unset.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Restores the variable as it was, unsetting it if it did not exist before.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Not owned: the name must outlive this object; the callers here pass string literals.
    const char* name_;
    // Empty means the variable was unset before this object changed it.
    std::optional<std::string> old_;
};

// Only an absolute XDG_CONFIG_HOME is used, with or without a trailing slash; unset, empty and
// relative values all fall back to HOME plus ".config".
TEST(SettingsStoreDefaultPath, FollowsXdgConfigHome) {
    struct Case {
        const char* name;
        const char* xdg;  // nullptr: unset
        const char* expected;
    };
    const Case cases[] = {
        {"absolute", "/xdg/conf", "/xdg/conf/brevant/brevant.conf"},
        {"trailing slash", "/xdg/conf/", "/xdg/conf/brevant/brevant.conf"},
        {"unset", nullptr, "/home/tester/.config/brevant/brevant.conf"},
        {"empty", "", "/home/tester/.config/brevant/brevant.conf"},
        {"relative", "conf", "/home/tester/.config/brevant/brevant.conf"},
        {"dot relative", "./conf", "/home/tester/.config/brevant/brevant.conf"},
    };
    // HOME stays fixed for the whole loop, while each case's XDG value is restored at the end of
    // its iteration.
    const ScopedEnv home("HOME", "/home/tester");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(SettingsStore::defaultPath("brevant").normal(), fs::path(c.expected));
    }
}

// The home folder comes from the account running the test, so only the path's shape is checked.
TEST(SettingsStoreDefaultPath, WithoutHomeUsesThePasswordEntry) {
    const ScopedEnv home("HOME", nullptr);
    const ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    const fs::path path = SettingsStore::defaultPath("brevant").native();
    EXPECT_TRUE(path.is_absolute());
    EXPECT_EQ(path.filename(), "brevant.conf");
    EXPECT_EQ(path.parent_path().parent_path().filename(), ".config");
}

}  // namespace
}  // namespace platform
