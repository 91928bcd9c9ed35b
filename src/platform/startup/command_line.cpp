#include "platform/startup/command_line.h"
#include "platform/program_name.h"

#include "platform/store/file_system.h"

namespace platform {
namespace {

CommandLine wrong(const std::string& what) {
    CommandLine line;
    line.problem =
        std::string(kCommandName) + ": " + what + "; see " + std::string(kCommandName) + " --help";
    return line;
}

bool isOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
}

// Breaks text into lines of at most width characters at blanks, each after the
// first starting with indent.
std::string wrapped(std::string_view text, std::size_t width, const std::string& indent,
                    std::size_t firstUsed = 0) {
    std::string out;
    std::size_t used = firstUsed;
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (!first && used + 1 + word.size() > width) {
            out += "\n" + indent;
            used = indent.size();
        } else if (!first) {
            out += ' ';
            ++used;
        }
        out += word;
        used += word.size();
        first = false;
        start = end + 1;
    }
    return out;
}

// The command whose option the argument is; value: the value written into it ("--x=V").
const Command* optionOf(const std::string& argument, Commands commands, std::string& value,
                        bool& valueGiven) {
    for (const Command* command : commands) {
        if (!command->shortName.empty() && argument == command->shortName) return command;
        if (command->longName.empty()) continue;
        if (argument == command->longName) return command;
        if (!command->value.empty() && argument.starts_with(command->longName) &&
            argument.size() > command->longName.size() &&
            argument[command->longName.size()] == '=') {
            value = argument.substr(command->longName.size() + 1);
            valueGiven = true;
            return command;
        }
    }
    return nullptr;
}

// The command that takes operands.
const Command* operandsOf(Commands commands) {
    for (const Command* command : commands)
        if (command->longName.empty() && command->operand != nullptr) return command;
    return nullptr;
}

// The plain start: neither option nor operands.
const Command* plainOf(Commands commands) {
    for (const Command* command : commands)
        if (command->longName.empty() && command->shortName.empty() && command->operand == nullptr)
            return command;
    return nullptr;
}

CommandLine checked(CommandLine line, const Command& command) {
    if (command.check != nullptr)
        if (const std::string problem = command.check(line); !problem.empty())
            return wrong(problem);
    return line;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments, Commands commands) {
    CommandLine line;
    std::size_t i = 0;
    if (i == arguments.size()) {
        line.command = plainOf(commands);
        return line;
    }
    const std::string& first = arguments[i++];
    std::string value;
    bool valueGiven = false;
    if (const Command* command = optionOf(first, commands, value, valueGiven)) {
        line.command = command;
        if (!command->value.empty() && !(command->valueOptional && !valueGiven)) {
            if (!valueGiven) {
                if (i == arguments.size()) return wrong(std::string(command->missing));
                value = arguments[i++];
            }
            line.texts.push_back(value);
        }
        if (i < arguments.size() && !command->qualifier.empty()) {
            const std::string& next = arguments[i];
            const std::string qualifier(command->qualifier);
            if (next == qualifier) {
                if (i + 1 == arguments.size()) return wrong(qualifier + " needs a value");
                line.qualifier = arguments[i + 1];
                i += 2;
            } else if (next.starts_with(qualifier + "=")) {
                line.qualifier = next.substr(qualifier.size() + 1);
                ++i;
            }
        }
        if (i < arguments.size())
            return wrong("one option at a time; \"" + arguments[i] + "\" is one too many");
        return checked(line, *command);
    }
    const Command* operands = operandsOf(commands);
    if ((isOption(first) && first != "--") || operands == nullptr)
        return wrong("unknown argument \"" + first + "\"");
    // Operands: all that is left, "--" once ending the options.
    line.command = operands;
    bool options = first != "--";
    if (options) line.texts.push_back(operands->operand(first));
    for (; i < arguments.size(); ++i) {
        if (options && arguments[i] == "--") {
            options = false;
        } else if (options && isOption(arguments[i])) {
            return wrong("\"" + arguments[i] +
                         "\" among the addresses; options come first, and an address "
                         "that begins with \"-\" after \"--\"");
        } else {
            line.texts.push_back(operands->operand(arguments[i]));
        }
    }
    if (line.texts.empty()) return wrong("\"--\" needs an address after it");
    return checked(line, *operands);
}

std::string fileAddress(const std::string& path) {
    namespace os = file_system;
    std::string generic = os::absolute(os::Path::fromText(path)).normal().genericText();
    if (generic.size() > 1 && generic.ends_with('/') && !generic.ends_with(":/"))
        generic.pop_back();  // "folder/." is "folder"
    std::string address = "file://";
    if (!generic.starts_with('/')) address += '/';  // C:/... (Windows)
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const unsigned char c : generic) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/' || c == ':';
        if (plain) {
            address += static_cast<char>(c);
        } else {
            address += '%';
            address += hex[(c >> 4) & 0xF];
            address += hex[c & 0xF];
        }
    }
    return address;
}

std::string usageText(const HelpText& help, Commands commands, HelpLayout layout) {
    std::string text = std::string(help.usage) + "\n";
    if (layout == HelpLayout::Box) {
        for (const std::string_view paragraph : help.about)
            text += "\n" + std::string(paragraph) + "\n";
        text += "\nOptions:\n";
        for (const Command* command : commands)
            for (const auto& [names, description] : command->help)
                text += std::string(names) + "\n    " + std::string(description) + "\n";
        return text + "\n" + std::string(help.closing) + "\n";
    }
    constexpr std::size_t kWidth = 79;
    constexpr std::size_t kColumn = 17;
    for (std::size_t i = 0; i < help.about.size(); ++i)
        text += (i >= 2 ? "\n" : "") + wrapped(help.about[i], kWidth, "") + "\n";
    text += "\nOptions:\n";
    for (const Command* command : commands) {
        for (const auto& [names, description] : command->help) {
            std::string shown = "  " + std::string(names);
            if (shown.size() >= kColumn) {  // a long name: its description on the next line
                text += shown + "\n";
                shown.clear();
            }
            shown.resize(kColumn, ' ');
            text += shown + wrapped(description, kWidth, std::string(kColumn, ' '), kColumn) + "\n";
        }
    }
    return text + "\n" + wrapped(help.closing, kWidth, "") + "\n";
}

}  // namespace platform
