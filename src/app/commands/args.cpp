// Parsing the arguments after a command's name against the commands' tables of options.
#include "app/commands/command.h"
#include "text/quoting.h"

namespace ferrow::app {
namespace {

// The row of `name` in any command's table: every option is known to the parser whichever
// command it belongs to, and takes a value or not wherever it stands.
const OptionRow* FindOption(std::string_view name) {
    for (const Command& command : Commands()) {
        for (const OptionRow& row : command.options) {
            if (row.name == name) return &row;
        }
    }
    return nullptr;
}

}  // namespace

// "--opt VALUE" takes the next argument whatever it looks like, so a text such as "-5" or ""
// passes as typed; "--opt=VALUE" is accepted as well.
ParsedArgs ParseArgs(const std::vector<std::string>& args, std::size_t first) {
    ParsedArgs parsed;
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            parsed.positional.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        if (auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const OptionRow* option = FindOption(name);
        if (option == nullptr) throw UsageError{"unknown option '" + Excerpt(name) + "'"};
        const bool takesValue = !option->argument.empty();
        if (takesValue && !value) {
            if (i + 1 >= args.size()) throw UsageError{"option " + name + " needs a value"};
            value = args[++i];
        } else if (!takesValue && value) {
            throw UsageError{"option " + name + " takes no value"};
        }
        if (parsed.Has(name)) throw UsageError{"option " + name + " given twice"};
        parsed.options.emplace(name, value.value_or(""));
    }
    return parsed;
}

void RequireOnly(const ParsedArgs& parsed, std::span<const OptionRow> allowed,
                 std::string_view command) {
    for (const auto& option : parsed.options) {
        const std::string& name = option.first;
        bool ok = false;
        for (const OptionRow& row : allowed) ok = ok || row.name == name;
        if (!ok) throw UsageError{std::string(command) + " does not take " + name};
    }
}

std::string Require(const ParsedArgs& parsed, std::string_view name, std::string_view command) {
    auto value = parsed.Get(name);
    if (!value) throw UsageError{std::string(command) + " needs " + std::string(name)};
    return *value;
}

void NoPositional(const ParsedArgs& parsed, std::string_view command) {
    if (!parsed.positional.empty()) {
        throw UsageError{std::string(command) + ": unexpected argument '" +
                         Excerpt(parsed.positional.front()) + "'"};
    }
}

}  // namespace ferrow::app
