// Requests that reach the saved list itself: with no Brevant running and no desktop for
// one to start on (a terminal without a display: ssh, cron, a console), --add, addresses
// and --import are answered on the rows of the store, as the running Brevant would
// answer them, and those rows are saved as a Save saves, under the store's claim.
#include "bookmarks/saved_list.h"
#include "commands/commands.h"
#include "platform/startup/start_up.h"

namespace commands {

Handed handOverOrSave(const std::vector<platform::channel::Request>& requests,
                      const platform::Start& start) {
    Handed handed;
    handed.over = platform::handOver(requests, start, start.desktop);
    if (handed.over.result != platform::HandedOver::Result::NoneRunning) return handed;
    // This start holds the store's claim (handed.over.held) until the rows are saved.
    std::vector<platform::channel::Reply> replies;
    const bookmarks::Saved saved =
        bookmarks::changeSavedList(start.store, [&](std::vector<std::string>& rows) {
            for (const platform::channel::Request& request : requests)
                replies.push_back(answer(request, rows));
        });
    handed.over.held.reset();
    if (!saved.written) {
        handed.over.result = platform::HandedOver::Result::Failed;
        handed.problem = saved.problem;
        return handed;
    }
    handed.over.result = platform::HandedOver::Result::Answered;
    handed.over.replies = std::move(replies);
    handed.intoSavedList = true;
    handed.leftOver = saved.leftOver;
    handed.leftOverFile = saved.leftOverFile;
    return handed;
}

int tellNotDone(const Handed& handed, std::string_view nothingDone, const platform::Voice& voice) {
    if (handed.problem.empty()) return tellUnreached(handed.over.unreached, nothingDone, voice);
    voice.complain("brevant: " + handed.problem + "; " + std::string(nothingDone) + ".");
    return 1;
}

}  // namespace commands
