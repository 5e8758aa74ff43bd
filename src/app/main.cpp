// Entry point: the command line's subcommands, or the desktop program when none is given.
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: ferrowick [--dir DIR]                      the desktop program\n"
    "       ferrowick report NAME [OPTIONS]            one report to standard output\n"
    "       ferrowick tvm [OPTIONS]                    one time-value-of-money block\n"
    "       ferrowick list [--dir DIR]                 the records of the data file\n"
    "       ferrowick --help | --version\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--version") {
        std::fputs("Ferrowick ver 5.0w\n", stdout);
        return 0;
    }
    if (!args.empty() && args[0] == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
