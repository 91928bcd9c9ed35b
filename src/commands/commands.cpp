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
    using Kind = platform::channel::Request::Kind;
    switch (request.kind) {
        case Kind::Add: return answerAdd(request.text, rows);
        case Kind::Import: return answerImport(request.text, rows);
        case Kind::Rows: return answerRows(rows);
        case Kind::ComeForward: break;
    }
    return {platform::channel::Answer::Error, {}};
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
