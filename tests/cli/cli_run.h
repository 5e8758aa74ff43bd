// Running the real binary for the tests of one command: its exit status, standard output and
// standard error, with a scratch HOME and no display, so no saved setting and no window reach it.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "shared/temp_dir.h"
#include "storage/loanrecord.h"

// Starts the ferrowick binary as a child process and brings back what it left behind, with helpers
// that write loan files and read folders around such a run. RunCli filters the caller's
// environment, sends the child's output to two scratch files, waits for its end and reads the
// files back. The wait has no time limit, so it suits commands that end by themselves.
extern char** environ;

namespace ferrow::testing {

struct CliRun {
    // Stays -1 when the child could not be started or was ended by a signal; a real exit status
    // lies between 0 and 255.
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ReadAll(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, with no error reported.
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline CliRun RunCli(const std::vector<std::string>& args) {
    TempDir scratch;
    std::filesystem::create_directories(scratch / "home" / "config");
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string var = *e;
        const std::string name = var.substr(0, var.find('='));
        if (name == "HOME" || name == "XDG_CONFIG_HOME" || name == "XDG_DATA_HOME" ||
            name == "DISPLAY" || name == "WAYLAND_DISPLAY") {
            continue;
        }
        vars.push_back(var);
    }
    vars.push_back("HOME=" + (scratch / "home").string());
    vars.push_back("XDG_CONFIG_HOME=" + (scratch / "home" / "config").string());
    vars.push_back("XDG_DATA_HOME=" + (scratch / "home" / "data").string());
    std::vector<char*> envp;
    // The pointers lead into the strings of vars, so vars must be complete before this loop; a
    // later push_back could move them.
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);

    std::vector<std::string> argvStrings{FERROWICK_BINARY};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    // With files instead of pipes the child can write any amount without blocking, so the parent
    // can simply wait first and read afterwards.
    const std::string outFile = (scratch / "out").string();
    const std::string errFile = (scratch / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT, 0600);
    CliRun run;
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = ReadAll(outFile);
    run.err = ReadAll(errFile);
    return run;
}

// The encoded records are laid end to end in the order given, without header or separator; an
// empty vector makes an empty file.
inline void WriteRecords(const std::filesystem::path& file, const std::vector<LoanRecord>& loans) {
    std::string bytes;
    for (const auto& r : loans) {
        const auto b = EncodeRecord(r);
        bytes.append(b.data(), b.size());
    }
    WriteAll(file, bytes);
}

// Every file below `dir` with its content, to compare before and after a run.
inline std::map<std::string, std::string> FilesBelow(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        // Folders are listed too, so that a new empty folder also shows up as a difference.
        files[std::filesystem::relative(entry.path(), dir).string()] =
            entry.is_regular_file() ? ReadAll(entry.path()) : std::string("<dir>");
    }
    return files;
}

}  // namespace ferrow::testing
