// The arguments of the desktop program: --dir DIR and the toolkit's own options (-platform,
// -style, ...), which go on to the toolkit as given. The command line checks them before it
// starts the desktop program, and the desktop program reads them with the same routine.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ferrow::app {

struct DesktopArgs {
    // --dir DIR; without it the desktop program opens its own data folder.
    std::optional<std::filesystem::path> dir;
    // The toolkit's options with their values, in the order given.
    std::vector<std::string> toolkitArgs;
};

// `args` without the program name. nullopt with `error` set to a one-line text (without the
// program's name in front) when an argument is neither --dir nor one of the toolkit's options.
std::optional<DesktopArgs> ParseDesktopArgs(const std::vector<std::string>& args,
                                            std::string& error);

}  // namespace ferrow::app
