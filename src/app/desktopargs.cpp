// Parsing the desktop program's arguments without the toolkit itself.
#include "app/desktopargs.h"

#include <string_view>

#include "text/quoting.h"

namespace ferrow::app {
namespace {

enum class Takes {
    Nothing,
    Value,          // "-opt VALUE"
    ValueOrEquals,  // "-opt VALUE" or "-opt=VALUE"
    EqualsOnly,     // "-opt=VALUE"
};

struct ToolkitOption {
    std::string_view name;
    Takes takes;
};

// The options Qt's application objects and its X11 and Wayland platforms read from the command
// line. They are handed on untouched, so Qt's own rules decide what they do.
constexpr ToolkitOption kToolkitOptions[] = {
    {"-platform", Takes::Value},
    {"-platformpluginpath", Takes::Value},
    {"-platformtheme", Takes::Value},
    {"-plugin", Takes::Value},
    {"-qwindowgeometry", Takes::Value},
    {"-geometry", Takes::Value},
    {"-qwindowicon", Takes::Value},
    {"-icon", Takes::Value},
    {"-qwindowtitle", Takes::Value},
    {"-title", Takes::Value},
    {"-session", Takes::Value},
    {"-display", Takes::Value},
    {"-name", Takes::Value},
    {"-visual", Takes::Value},
    {"-style", Takes::ValueOrEquals},
    {"-stylesheet", Takes::ValueOrEquals},
    {"-qmljsdebugger", Takes::EqualsOnly},
    {"-reverse", Takes::Nothing},
    {"-nograb", Takes::Nothing},
    {"-dograb", Takes::Nothing},
    {"-widgetcount", Takes::Nothing},
    {"-testability", Takes::Nothing},
};

const ToolkitOption* FindToolkitOption(std::string_view name) {
    for (const auto& option : kToolkitOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// The --dir option at args[i], its value after "=" or in the next argument (i is left on the
// last argument read), into parsed.dir. False with `error` for any other "--" option, a second
// --dir or a missing or empty value.
bool ReadDirOption(const std::vector<std::string>& args, std::size_t& i, bool& hasDir,
                   DesktopArgs& parsed, std::string& error) {
    const std::string& arg = args[i];
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    if (name != "--dir") {
        error = "the desktop program does not take " + name;
        return false;
    }
    if (hasDir) {
        error = "option --dir given twice";
        return false;
    }
    std::string value;
    if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
        value = args[++i];
    } else {
        error = "option --dir needs a value";
        return false;
    }
    if (value.empty()) {
        error = "--dir needs a directory name";
        return false;
    }
    parsed.dir = value;
    hasDir = true;
    return true;
}

// The toolkit option at args[i] and the value it takes, if any (i is left on the last argument
// read), appended to parsed.toolkitArgs. False with `error` for an unknown option or a missing
// value.
bool ReadToolkitOption(const std::vector<std::string>& args, std::size_t& i, DesktopArgs& parsed,
                       std::string& error) {
    const std::string& arg = args[i];
    const std::size_t eq = arg.find('=');
    const ToolkitOption* option = FindToolkitOption(std::string_view(arg).substr(0, eq));
    const bool equalsAllowed =
        option && (option->takes == Takes::ValueOrEquals || option->takes == Takes::EqualsOnly);
    if (!option || (eq != std::string::npos && !equalsAllowed)) {
        error = "unknown option '" + Excerpt(arg) + "'";
        return false;
    }
    parsed.toolkitArgs.push_back(arg);
    if (eq != std::string::npos || option->takes == Takes::Nothing) return true;
    if (option->takes == Takes::EqualsOnly) {
        error = "option " + Excerpt(arg) + " needs =VALUE";
        return false;
    }
    if (i + 1 >= args.size()) {
        error = "option " + Excerpt(arg) + " needs a value";
        return false;
    }
    parsed.toolkitArgs.push_back(args[++i]);
    return true;
}

}  // namespace

std::optional<DesktopArgs> ParseDesktopArgs(const std::vector<std::string>& args,
                                            std::string& error) {
    DesktopArgs parsed;
    bool hasDir = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) == 0) {
            if (!ReadDirOption(args, i, hasDir, parsed, error)) return std::nullopt;
        } else if (arg.size() < 2 || arg.front() != '-') {
            error = "unexpected argument '" + Excerpt(arg) + "'";
            return std::nullopt;
        } else if (!ReadToolkitOption(args, i, parsed, error)) {
            return std::nullopt;
        }
    }
    return parsed;
}

}  // namespace ferrow::app
