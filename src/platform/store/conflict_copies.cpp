#include "platform/store/conflict_copies.h"

#include <algorithm>
#include <regex>
#include <string>

#include "platform/store/file_system.h"

namespace platform::store_file {

namespace {

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

bool isConflictCopyName(std::string_view name, std::string_view storeName) {
    const std::size_t dot = storeName.rfind('.');
    const std::string_view stem =
        dot == std::string_view::npos || dot == 0 ? storeName : storeName.substr(0, dot);
    const std::string_view ext =
        stem.size() == storeName.size() ? std::string_view() : storeName.substr(dot);
    const std::string s = escaped(stem), e = escaped(ext);
    const std::regex copy("^" + s +
                          "(\\.sync-conflict-[0-9]{8}-[0-9]{6}-[A-Z0-9]+"
                          "| \\(conflicted copy [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{6}\\)"
                          "| \\([^()/\\\\]+'s conflicted copy [0-9]{4}-[0-9]{2}-[0-9]{2}\\))" +
                          e + "$");
    return std::regex_match(name.begin(), name.end(), copy);
}

std::vector<file_system::Path> conflictCopies(const file_system::Path& store) {
    const file_system::Path folder = store.parent();
    const std::string storeName = store.fileName().text();
    std::vector<file_system::Path> copies;
    for (const file_system::Entry& entry : file_system::listFolder(folder)) {
        if (entry.kind != file_system::Kind::File) continue;
        if (isConflictCopyName(entry.name.text(), storeName)) copies.push_back(folder / entry.name);
    }
    std::sort(copies.begin(), copies.end(),
              [](const file_system::Path& a, const file_system::Path& b) {
                  return a.native() < b.native();
              });
    return copies;
}

}  // namespace platform::store_file
