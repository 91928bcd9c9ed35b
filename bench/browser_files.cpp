// Writes the same 10,000 links, in 100 folders of 100 (half of the folders in the
// bookmarks toolbar, half in the other bookmarks or the menu), three ways: as Chromium's
// Bookmarks (JSON), as a Firefox places.sqlite (moz_bookmarks and moz_places), and as
// the HTML bookmark file that Chromium's export writes. For bench/browser_import_bench.sh.
//   browser_files FOLDER
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int Folders = 100;
constexpr int LinksPerFolder = 100;

std::string address(int folder, int link) {
    return "https://site" + std::to_string(folder) + ".example/page/" + std::to_string(link) +
           "?ref=bookmarks&n=" + std::to_string(folder * LinksPerFolder + link);
}
std::string title(int folder, int link) {
    return "Page " + std::to_string(link) + " of site " + std::to_string(folder);
}

void writeJson(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    int id = 10;
    auto folders = [&](int from, int to) {
        for (int f = from; f < to; ++f) {
            out << (f > from ? ",\n" : "") << R"({ "children": [)";
            for (int l = 0; l < LinksPerFolder; ++l) {
                out << (l > 0 ? ",\n" : "\n")
                    << R"({ "date_added": "13300000000000000", "guid": "g)" << id << R"(", "id": ")"
                    << id << R"(", "name": ")" << title(f, l) << R"(", "type": "url", "url": ")"
                    << address(f, l) << "\" }";
                ++id;
            }
            out << R"(], "date_added": "13300000000000000", "id": ")" << id++
                << R"(", "name": "Folder )" << f << R"(", "type": "folder" })";
        }
    };
    out << "{\n   \"checksum\": \"0\",\n   \"roots\": {\n      \"bookmark_bar\": { \"children\": [";
    folders(0, Folders / 2);
    out << "], \"id\": \"1\", \"name\": \"Bookmarks bar\", \"type\": \"folder\" },\n"
           "      \"other\": { \"children\": [";
    folders(Folders / 2, Folders);
    out << "], \"id\": \"2\", \"name\": \"Other bookmarks\", \"type\": \"folder\" },\n"
           "      \"synced\": { \"children\": [], \"id\": \"3\", \"name\": \"Mobile bookmarks\", "
           "\"type\": \"folder\" }\n   },\n   \"version\": 1\n}\n";
}

void writeHtml(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<META HTTP-EQUIV=\"Content-Type\" "
           "CONTENT=\"text/html; charset=UTF-8\">\r\n<TITLE>Bookmarks</TITLE>\r\n"
           "<H1>Bookmarks</H1>\r\n<DL><p>\r\n";
    for (int half = 0; half < 2; ++half) {
        out << "    <DT><H3 ADD_DATE=\"1700000000\""
            << (half == 0 ? " PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks bar" : ">Other bookmarks")
            << "</H3>\r\n    <DL><p>\r\n";
        for (int f = half * Folders / 2; f < (half + 1) * Folders / 2; ++f) {
            out << "        <DT><H3 ADD_DATE=\"1700000000\">Folder " << f
                << "</H3>\r\n        <DL><p>\r\n";
            for (int l = 0; l < LinksPerFolder; ++l) {
                // As Chromium writes it: '&' raw in HREF.
                out << "            <DT><A HREF=\"" << address(f, l)
                    << "\" ADD_DATE=\"1700000000\">" << title(f, l) << "</A>\r\n";
            }
            out << "        </DL><p>\r\n";
        }
        out << "    </DL><p>\r\n";
    }
    out << "</DL><p>\r\n";
}

bool writePlaces(const std::string& path) {
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    auto run = [&](const std::string& sql) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    bool ok =
        run("BEGIN;"
            "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title "
            "LONGVARCHAR, guid TEXT);"
            "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER "
            "DEFAULT NULL, parent INTEGER, position INTEGER, title LONGVARCHAR, guid TEXT);"
            "CREATE INDEX moz_bookmarks_itemindex ON moz_bookmarks (fk, type);"
            "CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position);"
            "INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, 0, '', 'root________'),"
            " (2, 2, NULL, 1, 0, 'menu', 'menu________'),"
            " (3, 2, NULL, 1, 1, 'toolbar', 'toolbar_____'),"
            " (4, 2, NULL, 1, 2, 'tags', 'tags________'),"
            " (5, 2, NULL, 1, 3, 'unfiled', 'unfiled_____'),"
            " (6, 2, NULL, 1, 4, 'mobile', 'mobile______');");
    sqlite3_stmt* place = nullptr;
    sqlite3_stmt* mark = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db, "INSERT INTO moz_places (id, url, title) VALUES (?, ?, ?)", -1,
                            &place, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "INSERT INTO moz_bookmarks VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &mark,
                            nullptr) == SQLITE_OK;
    int id = 10, placeId = 1;
    for (int f = 0; ok && f < Folders; ++f) {
        const int folder = id++;
        const std::string name = "Folder " + std::to_string(f);
        const std::string guid = "f" + std::to_string(folder);
        sqlite3_bind_int(mark, 1, folder);
        sqlite3_bind_int(mark, 2, 2);
        sqlite3_bind_null(mark, 3);
        sqlite3_bind_int(mark, 4, f < Folders / 2 ? 3 : 2);
        sqlite3_bind_int(mark, 5, f % (Folders / 2));
        sqlite3_bind_text(mark, 6, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(mark, 7, guid.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(mark) == SQLITE_DONE && sqlite3_reset(mark) == SQLITE_OK;
        for (int l = 0; ok && l < LinksPerFolder; ++l) {
            const std::string url = address(f, l), text = title(f, l);
            sqlite3_bind_int(place, 1, placeId);
            sqlite3_bind_text(place, 2, url.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(place, 3, text.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(place) == SQLITE_DONE && sqlite3_reset(place) == SQLITE_OK;
            const std::string linkGuid = "l" + std::to_string(id);
            sqlite3_bind_int(mark, 1, id++);
            sqlite3_bind_int(mark, 2, 1);
            sqlite3_bind_int(mark, 3, placeId++);
            sqlite3_bind_int(mark, 4, folder);
            sqlite3_bind_int(mark, 5, l);
            sqlite3_bind_text(mark, 6, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(mark, 7, linkGuid.c_str(), -1, SQLITE_TRANSIENT);
            ok = ok && sqlite3_step(mark) == SQLITE_DONE && sqlite3_reset(mark) == SQLITE_OK;
        }
    }
    sqlite3_finalize(place);
    sqlite3_finalize(mark);
    ok = ok && run("COMMIT;");
    sqlite3_close(db);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: browser_files FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    writeJson(folder + "/Bookmarks");
    writeHtml(folder + "/bookmarks.html");
    if (!writePlaces(folder + "/places.sqlite")) {
        std::fprintf(stderr, "browser_files: places.sqlite could not be written\n");
        return 1;
    }
    return 0;
}
