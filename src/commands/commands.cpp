#include "commands/commands.h"

#include <array>

namespace commands {

platform::Commands all() {
    // The commands to come: a file of their own, and a line here.
    static constexpr std::array<const Command*, 8> table{
        &add, &importFile, &exportFile, &autostartSetting, &addresses, &help, &version, &run,
    };
    return table;
}

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    return platform::readCommandLine(arguments, all());
}

platform::channel::Reply answer(const platform::channel::Request& request,
                                std::vector<std::string>& rows) {
    for (const Command* command : all()) {
        const Command::Request& asked = command->request;
        if (asked.verb != request.verb || asked.answer == nullptr) continue;
        if ((!asked.body && !request.body.empty()) || request.body.size() > asked.longest)
            return {};  // "error": nothing changed
        platform::channel::Reply reply = asked.answer(request.body, rows);
        // The answer's body as the command declares it; "error" never carries one.
        if (reply.word == platform::channel::kError || !asked.answerBody) {
            reply.body.reset();
        } else if (!reply.body) {
            reply.body.emplace();
        }
        return reply;
    }
    return {};  // a verb no command answers: "error"
}

bool understood(const Command& command, const platform::channel::Reply& reply) {
    return reply.word != platform::channel::kError &&
           reply.body.has_value() == command.request.answerBody;
}

platform::channel::Reply answer(const platform::channel::Request& request,
                                bookmarks::BookmarkList& list) {
    std::vector<std::string> rows = list.all();
    const std::size_t held = rows.size();
    const platform::channel::Reply reply = answer(request, rows);
    list.append({rows.begin() + std::ptrdiff_t(held), rows.end()});
    return reply;
}

}  // namespace commands
