// The bookmark file reader and writer from the command line, for the tests that hand
// the written file to real browsers and read back what they write.
//   bookmark_file_tool write ROWS OUT   rows (one a line) -> a bookmark file
//   bookmark_file_tool read FILE        the openable addresses, one a line
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "bookmarks/bookmark_file.h"

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "write" && argc == 4) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) return 2;
        std::vector<std::string> rows;
        for (std::string row; std::getline(in, row);) rows.push_back(row);
        std::ofstream out(argv[3], std::ios::binary);
        out << bookmarks::writeBookmarkFile(rows, 1700000000);
        return out.good() ? 0 : 1;
    }
    if (command == "read" && argc == 3) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) return 2;
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const auto read = bookmarks::readBookmarkFile(bytes);
        for (const auto& address : read.addresses) std::cout << address << '\n';
        std::cerr << "skipped " << read.notOpenable << '\n';
        return 0;
    }
    std::fprintf(stderr, "usage: bookmark_file_tool write ROWS OUT | read FILE\n");
    return 2;
}
