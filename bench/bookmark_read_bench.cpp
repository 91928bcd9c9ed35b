// The bookmark file reader on a big export: 10,000 links with favicons, about 20 MB,
// as a long-lived browser profile writes. Each round reads the file into memory and
// reads its links (bookmarks::readBookmarkFile) in a child process, whose peak RSS
// wait4 reports; beside it, the time `cat FILE > /dev/null` takes to read the file
// once, in the same rounds.
//   bookmark_read_bench [--rounds N] [--file PATH]
// Without --file, the file is generated next to the program (bookmarks-bench.html).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bookmarks/bookmark_file.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Links = 10000;
constexpr std::size_t TargetBytes = 20u * 1024u * 1024u;

// A Firefox-like export: folders, and per link an address, dates, an icon address
// and a PNG favicon as base64 of a size that brings the file to about 20 MB.
void generate(const std::string& path) {
    const std::size_t iconBytes = TargetBytes / Links - 200;
    std::string icon = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABAAAAAQ";
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    unsigned state = 12345;
    while (icon.size() < iconBytes) {
        state = state * 1103515245u + 12345u;
        icon += alphabet[(state >> 16) % 64];
    }
    std::string file =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
        "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks "
        "Menu</H1>\n\n<DL><p>\n";
    file.reserve(TargetBytes + 1024 * 1024);
    for (int i = 0; i < Links; ++i) {
        if (i % 100 == 0) file += "    <DT><H3 ADD_DATE=\"1700000000\">Folder</H3>\n    <DL><p>\n";
        const std::string n = std::to_string(i);
        file += "        <DT><A HREF=\"https://site" + n + ".example.test/path/page?id=" + n +
                "&amp;ref=bench\" ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000001\" "
                "ICON_URI=\"https://site" +
                n + ".example.test/favicon.ico\" ICON=\"" + icon + "\">Page " + n + "</A>\n";
        if (i % 100 == 99) file += "    </DL><p>\n";
    }
    file += "</DL>\n";
    std::ofstream(path, std::ios::binary) << file;
}

std::string readWhole(const char* path) {
    std::string bytes;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    struct stat st {};
    if (fstat(fd, &st) == 0) bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    close(fd);
    return bytes;
}

struct Run {
    double ms;
    long maxRssKb;
};

// The child: the file read into memory and its links read, as an import does.
Run readInChild(const std::string& path, std::size_t& links) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::exit(1);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        const std::string bytes = readWhole(path.c_str());
        const auto read = bookmarks::readBookmarkFile(bytes);
        const std::size_t count = read.addresses.size();
        if (write(pipeFds[1], &count, sizeof count) != sizeof count) _exit(1);
        _exit(0);
    }
    close(pipeFds[1]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    const auto end = Clock::now();
    if (::read(pipeFds[0], &links, sizeof links) != sizeof links) links = 0;
    close(pipeFds[0]);
    return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

Run catOnce(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("cat"), const_cast<char*>(path.c_str()), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ) != 0) std::exit(1);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    const auto end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 11;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--file") == 0 && i + 1 < argc) {
            path = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bookmark_read_bench [--rounds N] [--file PATH]\n");
            return 2;
        }
    }
    if (path.empty()) {
        std::string self = argv[0];
        const auto slash = self.rfind('/');
        path = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) +
               "/bookmarks-bench.html";
        generate(path);
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "no file at %s\n", path.c_str());
        return 1;
    }
    const double fileMb = double(st.st_size) / (1024.0 * 1024.0);

    catOnce(path);  // the file in the page cache, for both
    std::vector<double> readMs, catMs, rssRatio, parseMs;

    long peakKb = 0;
    std::size_t links = 0;
    for (int round = 0; round < rounds; ++round) {
        const Run cat = catOnce(path);
        const Run run = readInChild(path, links);
        catMs.push_back(cat.ms);
        readMs.push_back(run.ms);
        peakKb = std::max(peakKb, run.maxRssKb);
        rssRatio.push_back(double(run.maxRssKb) * 1024.0 / double(st.st_size));
    }
    // The parse alone, in this process: after the children, whose peak memory the
    // file held here would otherwise swell (a fork shares it).
    const std::string inMemory = readWhole(path.c_str());
    for (int round = 0; round < rounds; ++round) {
        const auto parseStart = Clock::now();
        const auto parsed = bookmarks::readBookmarkFile(inMemory);
        parseMs.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - parseStart).count());
        if (parsed.addresses.size() != links) std::fprintf(stderr, "links differ\n");
    }
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0) load[0] = -1;
    std::printf("file: %s, %.1f MB, %zu links read\n", path.c_str(), fileMb, links);
    std::printf("rounds: %d, load average %.2f\n", rounds, load[0]);
    std::printf("%-34s %10s %10s %10s\n", "", "min ms", "median ms", "max ms");
    std::printf("%-34s %10.1f %10.1f %10.1f\n", "read + readBookmarkFile (process)",
                *std::min_element(readMs.begin(), readMs.end()), median(readMs),
                *std::max_element(readMs.begin(), readMs.end()));
    std::printf("%-34s %10.1f %10.1f %10.1f\n", "cat FILE > /dev/null (process)",
                *std::min_element(catMs.begin(), catMs.end()), median(catMs),
                *std::max_element(catMs.begin(), catMs.end()));
    std::printf("%-34s %10.1f %10.1f %10.1f\n", "readBookmarkFile alone (in memory)",
                *std::min_element(parseMs.begin(), parseMs.end()), median(parseMs),
                *std::max_element(parseMs.begin(), parseMs.end()));
    std::printf("reader / cat (medians): %.2f\n", median(readMs) / median(catMs));
    std::printf("peak RSS of the reading process: %.1f MB = %.2f x the file (goal < 3)\n",
                double(peakKb) / 1024.0, *std::max_element(rssRatio.begin(), rssRatio.end()));
    const bool timeOk = median(readMs) < 1000.0;
    const double memory = *std::max_element(rssRatio.begin(), rssRatio.end());
    std::printf("goal: a %.0f MB bookmark file read in under 1 s (median %.0f ms): %s\n", fileMb,
                median(readMs), timeOk ? "PASS" : "FALLS SHORT");
    std::printf("goal: its peak memory under 3 x the file (%.2f x): %s\n", memory,
                memory < 3.0 ? "PASS" : "FALLS SHORT");
    return 0;
}
