/*
 * Runs a program in a child process with the shim preloaded and judges the watched folder from the
 * trace the shim leaves. runUnderShim() prepares the environment, waits for the child and turns
 * the trace into events. folderProblems() replays the completed events over the seeded files to
 * work out what must be on disk, taking renamed contents from the snapshots. The work folder must
 * therefore stay untouched until the run has been checked.
 */
#include "KillRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

extern char** environ;

namespace killtest {

namespace {

// A line is split at its tabs into number, call, path and target: "7, rename, a, b" becomes event
// 7 with path a and target b. A "kill" line sets the flag and adds no event, so the last event
// remains the call the program died at.
std::vector<KillEvent> parseTrace(const std::string& text, bool& killed) {
    std::vector<KillEvent> events;
    killed = false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        if (fields.size() < 2) continue;
        if (fields[1] == "kill") {
            killed = true;
            continue;
        }
        KillEvent e;
        e.number = std::atol(fields[0].c_str());
        e.call = fields[1];
        if (fields.size() > 2) e.path = fields[2];
        if (fields.size() > 3) e.target = fields[3];
        events.push_back(e);
    }
    return events;
}

// The slash at the end keeps a sibling out: for the folder /t/w, the path /t/w/a gives "a" while
// /t/w2/a gives an empty string. Callers take an empty result as outside the folder.
std::string relativeTo(const fs::path& folder, const std::string& path) {
    const std::string base = folder.string() + "/";
    return path.rfind(base, 0) == 0 ? path.substr(base.size()) : std::string();
}

}  // namespace

std::vector<KillEvent> KillRun::completed() const {
    std::vector<KillEvent> done = events;
    if (killed && !done.empty()) done.pop_back();
    return done;
}

std::string KillRun::describe() const {
    std::string text = killed ? "killed at call " + std::to_string(events.empty() ? 0 : events.back().number)
                              : "exit status " + std::to_string(exitCode);
    if (killed && !events.empty()) text += " (" + events.back().call + " " + events.back().path + ")";
    return text;
}

KillRun runUnderShim(const std::vector<std::string>& argv, const fs::path& watched, long killAt, const fs::path& work) {
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work / "snapshots");
    KillRun run;
    run.snapshots = work / "snapshots";

    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) env[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
    }
    // The shim comes before the sanitizer runtime in the load order.
    std::string asan = env["ASAN_OPTIONS"];
    // Options already set are kept in front, joined by a colon, so that the run still obeys them.
    env["ASAN_OPTIONS"] = (asan.empty() ? "" : asan + ":") + "verify_asan_link_order=0";
    env["LD_PRELOAD"] = SALON_KILL_SHIM;
    env["SALON_KILL_DIR"] = watched.string();
    env["SALON_KILL_AT"] = std::to_string(killAt);
    env["SALON_KILL_TRACE"] = (work / "trace.txt").string();
    env["SALON_KILL_SNAPS"] = run.snapshots.string();
    std::vector<std::string> envText;
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    // These arrays point into the strings of envText and argText, which must neither change nor go
    // away before execve. All of it is built before the fork, leaving the child with little more
    // than system calls.
    std::vector<char*> envp, args;
    for (std::string& s : envText) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText = argv;
    for (std::string& s : argText) args.push_back(s.data());
    args.push_back(nullptr);
    const std::string outPath = (work / "out.txt").string(), errPath = (work / "messages.txt").string();

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit skips the exit handlers and buffers copied from the test process. Status 126 means
        // that the output files could not be opened, 127 that the program could not be started.
        if (out < 0 || err < 0) ::_exit(126);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    const bool signalled = pid > 0 && WIFSIGNALED(status);
    run.exitCode = pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    bool traced = false;
    run.events = parseTrace(readFile(work / "trace.txt"), traced);
    // A SIGKILL from elsewhere leaves no kill line in the trace, so both signs are needed. Any
    // other death by signal is reported as 128 plus the signal, for example 139 for signal 11, and
    // does not pass for a planned kill.
    run.killed = signalled && WTERMSIG(status) == SIGKILL && traced;
    if (signalled && !run.killed) run.exitCode = 128 + WTERMSIG(status);
    run.out = readFile(outPath);
    run.messages = readFile(errPath);
    return run;
}

FolderFiles readFolder(const fs::path& folder) {
    FolderFiles files;
    std::error_code ec;
    // A folder that cannot be opened gives an empty map, since the error code ends the loop before
    // its first step.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file()) files[fs::relative(it->path(), folder).string()] = readFile(it->path());
    }
    return files;
}

std::vector<std::string> folderProblems(const fs::path& folder, const FolderFiles& before, const KillRun& run) {
    // nullopt: being written, any content.
    std::map<std::string, std::optional<std::string>> expected(before.begin(), before.end());
    // For a save through a temporary file, opening a.tmp makes its content open to anything; the
    // rename then drops a.tmp and expects a to hold the snapshot's bytes. If the kill hits the
    // rename itself, that event is not among the completed ones and a keeps its former
    // expectation.
    for (const KillEvent& e : run.completed()) {
        const std::string from = relativeTo(folder, e.path);
        if (e.call == "open" || e.call == "fopen") {
            if (!from.empty()) expected[from] = std::nullopt;
        } else if (e.call == "rename") {
            const fs::path copy = run.snapshots / std::to_string(e.number);
            // No copy: the file to rename was not there, nor is the rename.
            if (!fs::exists(copy)) continue;
            if (!from.empty()) expected.erase(from);
            const std::string to = relativeTo(folder, e.target);
            if (!to.empty()) expected[to] = readFile(copy);
        } else if (e.call == "unlink") {
            if (!from.empty()) expected.erase(from);
        }
    }
    std::vector<std::string> problems;
    const FolderFiles now = readFolder(folder);
    for (const auto& [name, bytes] : now) {
        auto it = expected.find(name);
        if (it == expected.end()) {
            problems.push_back(name + " appeared without a completed save");
        } else if (it->second && *it->second != bytes) {
            problems.push_back(name + " is not what its last completed save left (" + std::to_string(bytes.size()) +
                               " bytes instead of " + std::to_string(it->second->size()) + ")");
        }
    }
    for (const auto& [name, bytes] : expected) {
        // Files whose content is open may also be missing, so just those with known bytes are
        // demanded.
        if (bytes && !now.count(name)) problems.push_back(name + " is gone although a completed save left it");
    }
    return problems;
}

std::vector<std::string> writtenInPlace(const KillRun& run) {
    std::vector<std::string> found;
    const std::vector<KillEvent> done = run.completed();
    for (std::size_t i = 0; i < done.size(); ++i) {
        if (done[i].call != "open" && done[i].call != "fopen") continue;
        bool renamed = false;
        // The search starts after the open, because an earlier rename says nothing about a later
        // write: with open x, rename x to y, open x, the second open is reported.
        for (std::size_t j = i + 1; j < done.size() && !renamed; ++j)
            renamed = done[j].call == "rename" && done[j].path == done[i].path;
        if (!renamed) found.push_back(done[i].path);
    }
    return found;
}

}  // namespace killtest
