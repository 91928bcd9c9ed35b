// Start-up timing of several programs side by side: each round starts every
// program once, in an order rotated from round to round, and times it from
// exec to the "first-paint" line on its stdout (CLOCK_MONOTONIC); peak RSS
// and CPU time (the whole run, exit included) come from wait4. Ratios are
// medians of the ratios taken within a round, so that a slow spell of a
// shared machine weighs on both sides alike.
//
//   startup_driver [--rounds N] [--warmup N] [--gap-ms MS] [--timeout S]
//                  [--base NAME] [--floor NAME] [--goal RATIO] [--raw FILE]
//                  [--stderr FILE] [--env NAME VAR=VALUE]... NAME=PROGRAM...
//
// Every program gets the driver's environment, plus what --env gives it.
// Lines starting "goal:" say whether each program other than the base and
// the floor starts and peaks within RATIO times the base.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Options {
    int rounds = 21;
    int warmup = 2;
    int gapMs = 30;
    int timeoutS = 10;
    std::string base = "bare-qt";
    std::string floor = "xlib";
    double goal = 1.15;
    std::string rawFile;
    std::string stderrFile = "/dev/null";
};

struct Run {
    bool ok = false;
    double ms = 0;
    double rssMb = 0;
    double cpuMs = 0;  // user and system time of the whole run
    std::string problem;
};

struct Program {
    std::string name;
    std::string path;
    std::vector<std::string> env;            // VAR=VALUE set for this program only
    std::vector<std::optional<Run>> rounds;  // measured rounds only; nothing when it failed
    int failures = 0;
};

double nowMs(const timespec& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + t.tv_nsec / 1e6;
}

double clockMs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return nowMs(t);
}

double median(std::vector<double> v) {
    if (v.empty()) return std::nan("");
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The child stores the time just before its execve in this shared page.
timespec* g_execTime = nullptr;

// Starts the program once and returns its timing, or a problem text when it failed. The program's
// stdout is read until end of file or the timeout, so a run lasts until the program closes its
// stdout or exits, not just until it paints. Only the paint time enters ms, while CPU time and
// peak RSS cover the whole run.
Run runOnce(const Program& program, const Options& options) {
    Run run;
    int out[2];
    // O_CLOEXEC closes both pipe ends at exec in the child; the dup2 copy on STDOUT_FILENO has the
    // flag cleared, so the program keeps only that write end.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        run.problem = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        run.problem = std::string("fork: ") + std::strerror(errno);
        ::close(out[0]);
        ::close(out[1]);
        return run;
    }
    // The child's setenv calls change only its own environment, so --env settings never reach
    // other programs or later runs.
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        const int err = ::open(options.stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // If the stderr file cannot be opened, the program writes to the driver's own stderr.
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        for (const std::string& setting : program.env) {
            // parse has checked that every setting holds an '=' after at least one character, so
            // eq is never npos here.
            const std::size_t eq = setting.find('=');
            ::setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
        }
        // argv[0] is the program path and no further arguments are passed.
        std::string path = program.path;
        char* argv[] = {path.data(), nullptr};
        ::clock_gettime(CLOCK_MONOTONIC, g_execTime);
        ::execv(path.c_str(), argv);
        ::_exit(127);
    }
    ::close(out[1]);

    const double deadline = clockMs() + options.timeoutS * 1000.0;
    std::string seen;
    std::optional<double> paintedAt;
    bool timedOut = false;
    for (;;) {
        const double left = deadline - clockMs();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::ceil(left)));
        if (ready < 0 && errno == EINTR) continue;
        // A poll timeout returns 0 and loops back, where the spent deadline sets timedOut.
        if (ready <= 0) continue;
        char buffer[512];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Zero means every writer has closed the pipe, which ends the wait.
        if (n <= 0) break;
        // The paint time is when the read that completed the line returned, so it includes the
        // driver's poll wake-up.
        const double at = clockMs();
        seen.append(buffer, static_cast<std::size_t>(n));
        // Searching the whole accumulated text finds the line even when it arrives split across
        // two reads.
        if (!paintedAt && seen.find("first-paint\n") != std::string::npos) paintedAt = at;
    }
    ::close(out[0]);
    // After a timeout the program is killed so that wait4 below can reap it instead of blocking.
    if (timedOut) ::kill(pid, SIGKILL);

    int status = 0;
    rusage usage{};
    // wait4 is retried on EINTR; its rusage covers this child and its waited-for children only.
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives megabytes.
    run.rssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3;
    };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    if (timedOut) {
        run.problem = "no first-paint within " + std::to_string(options.timeoutS) + " s";
    } else if (!paintedAt) {
        run.problem = "ended without printing first-paint";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.problem = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                        : "killed by signal " + std::to_string(WTERMSIG(status));
    } else {
        run.ok = true;
        // Both times come from CLOCK_MONOTONIC, so they compare across processes: exec at 5000.0
        // ms and the line read at 5123.4 ms give 123.4 ms.
        run.ms = *paintedAt - nowMs(*g_execTime);
    }
    return run;
}

[[noreturn]] void usage(const char* why) {
    std::fprintf(
        stderr,
        "startup_driver: %s\n"
        "usage: startup_driver [--rounds N] [--warmup N] [--gap-ms MS] [--timeout S]\n"
        "                      [--base NAME] [--floor NAME] [--goal RATIO] [--raw FILE]\n"
        "                      [--stderr FILE] [--env NAME VAR=VALUE]... NAME=PROGRAM...\n",
        why);
    std::exit(2);
}

// Fills programs from NAME=PROGRAM arguments and returns the options, exiting with status 2
// through usage on any bad argument.
Options parse(int argc, char** argv, std::vector<Program>& programs) {
    Options o;
    std::vector<std::pair<std::string, std::string>> settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the next argument as the value, advancing i past it.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(("no value after " + arg).c_str());
            return argv[++i];
        };
        if (arg == "--rounds") {
            // atoi yields 0 for non-numeric text, which the final count check rejects for rounds
            // and timeout.
            o.rounds = std::atoi(value().c_str());
        } else if (arg == "--warmup") {
            o.warmup = std::atoi(value().c_str());
        } else if (arg == "--gap-ms") {
            o.gapMs = std::atoi(value().c_str());
        } else if (arg == "--timeout") {
            o.timeoutS = std::atoi(value().c_str());
        } else if (arg == "--base") {
            o.base = value();
        } else if (arg == "--floor") {
            o.floor = value();
        } else if (arg == "--goal") {
            o.goal = std::atof(value().c_str());
        } else if (arg == "--raw") {
            o.rawFile = value();
        } else if (arg == "--stderr") {
            o.stderrFile = value();
        } else if (arg == "--env") {
            const std::string name = value();
            const std::string setting = value();
            // A missing '=' or an empty variable name is refused; front() is reached only when an
            // '=' was found, so the text is not empty.
            if (setting.find('=') == std::string::npos || setting.front() == '=')
                usage("--env takes a program name and VAR=VALUE");
            settings.emplace_back(name, setting);
        } else if (const auto eq = arg.find('='); eq != std::string::npos && eq > 0) {
            programs.push_back({arg.substr(0, eq), arg.substr(eq + 1), {}, {}, 0});
        } else {
            usage(("unknown argument " + arg).c_str());
        }
    }
    if (programs.empty()) usage("no programs");
    // Settings are attached only after all programs are known, so --env may come before or after
    // its NAME=PROGRAM; with duplicate names the first program gets them.
    for (const auto& [name, setting] : settings) {
        auto it = std::find_if(programs.begin(), programs.end(),
                               [&](const Program& p) { return p.name == name; });
        if (it == programs.end()) usage(("--env for an unknown program " + name).c_str());
        it->env.push_back(setting);
    }
    // A zero warm-up is allowed, but at least one measured round and a one-second timeout are
    // required.
    if (o.rounds < 1 || o.warmup < 0 || o.timeoutS < 1 || o.gapMs < 0) usage("bad count");
    return o;
}

// Returns the first program with that name, or null. The pointer stays valid because programs is
// not resized after parse.
const Program* find(const std::vector<Program>& programs, const std::string& name) {
    for (const auto& p : programs)
        if (p.name == name) return &p;
    return nullptr;
}

// Median over the rounds where both ran of a's figure divided by b's.
double pairedRatio(const Program& a, const Program* b, double Run::*figure) {
    if (b == nullptr) return std::nan("");
    std::vector<double> ratios;
    for (std::size_t r = 0; r < a.rounds.size(); ++r) {
        const auto& x = a.rounds[r];
        const auto& y = b->rounds[r];
        // Every program gets one entry per measured round, so index r refers to the same round in
        // both. Rounds where either failed or b's figure is zero are skipped; a at 110 and 120
        // against b at 100 and 100 gives ratios 1.1 and 1.2, median 1.15.
        if (x && y && (*y).*figure > 0) ratios.push_back((*x).*figure / (*y).*figure);
    }
    // No usable round gives an empty list and so NaN.
    return median(ratios);
}

std::vector<double> figures(const Program& p, double Run::*figure) {
    std::vector<double> v;
    for (const auto& r : p.rounds)
        if (r) v.push_back((*r).*figure);
    return v;
}

std::string cell(double v, const char* format) {
    // NaN, from an empty median or a missing base or floor, prints as "-".
    if (std::isnan(v)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Program> programs;
    const Options options = parse(argc, argv, programs);

    // A shared anonymous mapping keeps the child's write of its exec time visible to the parent
    // after fork; runs are sequential, so one slot serves all of them.
    void* page = ::mmap(nullptr, sizeof(timespec), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) {
        std::perror("startup_driver: mmap");
        return 1;
    }
    g_execTime = static_cast<timespec*>(page);

    std::ofstream raw;
    if (!options.rawFile.empty()) {
        // If the file cannot be opened, is_open stays false and no rows are written.
        raw.open(options.rawFile);
        raw << "round program ms peak_rss_mb cpu_ms ok\n";
    }

    const std::size_t n = programs.size();
    const int total = options.warmup + options.rounds;
    for (int round = 0; round < total; ++round) {
        const bool measured = round >= options.warmup;
        for (std::size_t k = 0; k < n; ++k) {
            // The start position moves by one each round: with three programs, round 0 runs 0,1,2
            // and round 1 runs 1,2,0.
            Program& p = programs[(static_cast<std::size_t>(round) + k) % n];
            const Run run = runOnce(p, options);
            if (raw.is_open())
                raw << round - options.warmup << ' ' << p.name << ' ' << run.ms << ' ' << run.rssMb
                    << ' ' << run.cpuMs << ' ' << (run.ok ? 1 : 0) << '\n';
            if (!run.ok) {
                std::fprintf(stderr, "startup_driver: %s: %s\n", p.name.c_str(),
                             run.problem.c_str());
            }
            if (measured) {
                if (run.ok) {
                    p.rounds.emplace_back(run);
                } else {
                    // An empty entry keeps the round index aligned with the other programs.
                    p.rounds.emplace_back();
                    ++p.failures;
                }
            }
            ::usleep(static_cast<useconds_t>(options.gapMs) * 1000);
        }
    }

    const Program* base = find(programs, options.base);
    const Program* floor = find(programs, options.floor);
    std::printf(
        "Start-up, exec to first painted frame: %d rounds (after %d warm-up), the programs "
        "interleaved\nin a rotating order; ratios are medians of per-round ratios.\n\n",
        options.rounds, options.warmup);
    // The header text is fixed, while the ratio columns use whatever programs --base and --floor
    // name.
    std::printf("%-10s %10s %10s %10s %10s %12s %10s %10s %10s\n", "program", "median ms",
                "x bare Qt", "x Xlib", "min ms", "peak RSS MB", "x bare Qt", "CPU ms", "x bare Qt");
    bool failed = false;
    for (const auto& p : programs) {
        auto ms = figures(p, &Run::ms);
        const double med = median(ms);
        std::sort(ms.begin(), ms.end());
        const double fastest = ms.empty() ? std::nan("") : ms.front();
        std::printf("%-10s %10s %10s %10s %10s %12s %10s %10s %10s", p.name.c_str(),
                    cell(med, "%.1f").c_str(), cell(pairedRatio(p, base, &Run::ms), "%.2f").c_str(),
                    cell(pairedRatio(p, floor, &Run::ms), "%.1f").c_str(),
                    cell(fastest, "%.1f").c_str(),
                    cell(median(figures(p, &Run::rssMb)), "%.1f").c_str(),
                    cell(pairedRatio(p, base, &Run::rssMb), "%.2f").c_str(),
                    cell(median(figures(p, &Run::cpuMs)), "%.0f").c_str(),
                    cell(pairedRatio(p, base, &Run::cpuMs), "%.2f").c_str());
        if (p.failures > 0) std::printf("  (%d of %d runs failed)", p.failures, options.rounds);
        std::printf("\n");
        // The exit status is 1 only when some program failed every measured round.
        if (p.failures == options.rounds) failed = true;
    }
    std::printf("\n");

    for (const auto& p : programs) {
        // With no program named as the base, no goal lines are printed.
        if (p.name == options.base || p.name == options.floor || base == nullptr) continue;
        const double time = pairedRatio(p, base, &Run::ms);
        const double memory = pairedRatio(p, base, &Run::rssMb);
        std::printf("goal: start-up of %s within %.2fx %s: %sx  %s\n", p.name.c_str(), options.goal,
                    base->name.c_str(), cell(time, "%.2f").c_str(),
                    time <= options.goal ? "PASS" : "FALLS SHORT");
        std::printf("goal: peak RSS of %s within %.2fx %s: %sx  %s\n", p.name.c_str(), options.goal,
                    base->name.c_str(), cell(memory, "%.2f").c_str(),
                    memory <= options.goal ? "PASS" : "FALLS SHORT");
    }
    return failed ? 1 : 0;
}
