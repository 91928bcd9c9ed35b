// The settings file: what it may be, what each failure says, how a save names
// its temporary file and which leftovers a start removes, and how a store is
// known whatever way it is reached. The system's part is file_system.h.
#include "platform/store/store_file.h"
#include "platform/program_name.h"

#include <vector>

#include "platform/store/file_system.h"
#include "platform/text.h"

namespace platform::store_file {
namespace {

namespace os = platform::file_system;
using os::Kind;
using os::Path;
using os::SystemError;

Status failure(std::string description) {
    return Status::fail(err::DeviceIOError, std::move(description));
}

// "<system's error text> while <doing> <path>", e.g. "Permission denied while
// creating a temporary file in /home/u/.config/Brevant".
Status ioFailure(const char* doing, const Path& path, SystemError error) {
    return failure(os::describe(error) + " while " + doing + " " + path.text());
}

const char* doing(os::Step step) {
    switch (step) {
        case os::Step::LookingAt: return "looking at";
        case os::Step::ReadingLink: return "reading the link";
        case os::Step::FollowingLinks: return "following the links of";
        case os::Step::OpeningFolder: return "opening the folder";
        case os::Step::FlushingFolder: return "flushing the folder";
    }
    return "looking at";
}

Status said(const os::Failure& failed) {
    return ioFailure(doing(failed.step), failed.path, failed.error);
}

Status notARegularFile(const Path& path, Kind kind) {
    const char* what = "is not a regular file";
    switch (kind) {
        case Kind::Folder: what = "is a folder, not a file"; break;
        case Kind::Pipe: what = "is a named pipe, not a file"; break;
        case Kind::Socket: what = "is a socket, not a file"; break;
        case Kind::Device: what = "is a device, not a file"; break;
        default: break;
    }
    return failure(path.text() + " " + what);
}

Status tooLarge(const Path& path) {
    return failure(path.text() + " is larger than " + std::to_string(MaxSize >> 20) +
                   " MB, far more than any settings file");
}

Path folderOf(const Path& file) {
    Path folder = file.parent();
    return folder.empty() ? Path::fromText(".") : folder;
}

// Creates folder and its missing parents, each private to the user; 0 or the system's error.
SystemError makeFolders(const Path& folder) {
    // The folder and its parents as written, the folder first ("a/b/" is "a/b"); a root
    // ("/", "C:\" or "\\server\share\") is no folder to make.
    std::vector<Path> missing;
    Path part = folder.fileName().empty() ? folder.parent() : folder;
    for (; !part.fileName().empty(); part = part.parent()) missing.push_back(part);
    for (auto next = missing.rbegin(); next != missing.rend(); ++next) {
        if (const SystemError error = os::makeFolder(*next); error != 0) return error;
    }
    return 0;
}

// A save's temporary file sits beside the file it replaces, named after it with a
// marker of this program's own: ".<name>.XXXXXX" alone is how rsync, editors and
// users name their own files, and a start must never take one of those for ours.
Path::String temporaryPrefix(const Path& file) {
    Path prefix = Path::fromText(".");
    prefix += file.fileName();
    prefix += Path::fromText("." PLATFORM_COMMAND_NAME "-save-");
    return prefix.native();
}

constexpr std::size_t kUniqueLength = 6;  // what createUnique makes of "XXXXXX"

Path temporaryPattern(const Path& file) {
    return folderOf(file) / Path(temporaryPrefix(file) + Path::fromText("XXXXXX").native());
}

bool isLetterOrDigit(Path::Char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Exactly what a save names its temporary file, and what a save makes: a regular
// file of the user's own. Anything else, however alike, is left alone.
bool isLeftover(const Path& file, const os::Entry& entry) {
    const Path::String prefix = temporaryPrefix(file);
    const Path::String& name = entry.name.native();
    if (name.size() != prefix.size() + kUniqueLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (!isLetterOrDigit(name[i])) return false;
    }
    return entry.kind == Kind::File && entry.ownedByUser;
}

// Fills the temporary file, puts it on the disk and renames it over target; on a
// failure the temporary file goes and target stays as it was.
Status putInPlace(os::Created& temporary, const os::Found& old, std::string_view text,
                  const Path& target) {
    const auto fail = [&](const char* doing, const Path& path, SystemError error) {
        temporary.file.close();
        os::remove(temporary.path);
        return ioFailure(doing, path, error);
    };
    if (old.kind == Kind::File) {
        if (const SystemError error = os::keepMode(temporary.file, old); error != 0)
            return fail("setting the mode of", temporary.path, error);
    }
    if (const SystemError error = os::write(temporary.file, text); error != 0)
        return fail("writing", temporary.path, error);
    if (const SystemError error = os::flush(temporary.file); error != 0)
        return fail("flushing", temporary.path, error);
    if (const SystemError error = temporary.file.close(); error != 0)
        return fail("writing", temporary.path, error);
    if (const SystemError error = os::replaceWith(temporary.path, target); error != 0)
        return fail("replacing", target, error);
    return {};
}

// Whether folder holds the portable mark: a file, or a link that leads to one.
bool marked(const Path& folder) {
    return !folder.empty() && os::lookAt(folder / Path::fromText(PortableMark)).kind == Kind::File;
}

}  // namespace

Path pathFor(std::string_view application, const Path& programFolder, const Path& configFolder) {
    const Path folder = Path::fromText(application);
    Path name = folder;
    name += Path::fromText(".conf");
    if (marked(programFolder)) return programFolder / name;
    return configFolder / folder / name;
}

Path defaultPath(std::string_view application) {
    return pathFor(application, os::programFolder(), os::configFolder());
}

bool portable() {
    return marked(os::programFolder());
}

Result<Contents> read(const Path& file) {
    os::Opened opened = os::openToRead(file);
    const os::Found& found = opened.found;
    if (found.error != 0) return ioFailure("reading", file, found.error).error();
    // A missing file, or a link that leads nowhere, holds no settings yet.
    if (found.kind == Kind::Missing) return Contents{};
    if (found.kind != Kind::File) return notARegularFile(file, found.kind).error();
    if (found.size > MaxSize) return tooLarge(file).error();

    Contents contents;
    contents.exists = true;
    contents.data.reserve(std::size_t(found.size));
    // The file may have grown since its size was read: it is read to its end, within the bound.
    if (const SystemError error = os::readUpTo(opened.file, MaxSize, contents.data); error != 0)
        return ioFailure("reading", file, error).error();
    if (contents.data.size() > MaxSize) return tooLarge(file).error();
    return contents;
}

Status replace(const Path& file, std::string_view text) {
    // Through a link, the file it leads to is replaced and the link stays.
    const os::Followed followed = os::followLinks(file);
    if (followed.failure.error != 0) return said(followed.failure);
    const Path& target = followed.path;

    const os::Found old = os::lookAt(target);
    if (old.error != 0) return ioFailure("looking at", target, old.error);
    if (old.kind != Kind::Missing && old.kind != Kind::File)
        return notARegularFile(target, old.kind);

    const Path folder = folderOf(target);
    if (const SystemError error = makeFolders(folder); error != 0)
        return ioFailure("creating the folder", folder, error);

    os::Created temporary = os::createUnique(temporaryPattern(target));
    if (temporary.error != 0)
        return ioFailure("creating a temporary file in", folder, temporary.error);
    if (Status put = putInPlace(temporary, old, text, target); !put.ok()) return put;
    if (const os::Failure failed = os::flushFolder(folder); failed.error != 0) return said(failed);
    return {};
}

void removeLeftovers(const Path& file) {
    const os::Followed followed = os::followLinks(file);
    if (followed.failure.error != 0) return;
    const Path folder = folderOf(followed.path);
    for (const os::Entry& entry : os::listFolder(folder)) {
        if (isLeftover(followed.path, entry)) os::remove(folder / entry.name);
    }
}

Path identity(const Path& file) {
    const Path absolute = os::absolute(file);
    const os::Followed followed = os::followLinks(absolute);
    const Path name = followed.failure.error == 0 ? followed.path : absolute.normal();
    // The real path of the nearest folder that exists, and the rest as written: two
    // ways of reaching one folder agree, and the identity is the same before the
    // folder is made (or can be) as after.
    Path rest = name.fileName();
    for (Path folder = folderOf(name); !folder.fileName().empty(); folder = folder.parent()) {
        if (const auto real = os::realPath(folder)) return *real / rest;
        rest = folder.fileName() / rest;
    }
    return name;
}

namespace {

// Whether two names are one to the system: Windows' names ignore case.
bool sameName(const std::string& a, const std::string& b) {
#ifdef _WIN32
    return text::equalsNoCase(a, b);
#else
    return a == b;
#endif
}

}  // namespace

Owned ownership(const Path& store, const Path& file) {
    const Path mine = identity(store);
    const Path other = identity(file);
    if (sameName(other.text(), mine.text())) return Owned::Store;
    if (!sameName(other.parent().text(), mine.parent().text())) return Owned::No;
    const std::string name = other.fileName().text();
    const std::string beside = "." + mine.fileName().text() + ".";
    return name.size() > beside.size() && sameName(name.substr(0, beside.size()), beside)
               ? Owned::Beside
               : Owned::No;
}

}  // namespace platform::store_file
