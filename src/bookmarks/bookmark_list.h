// The bookmark list: its rows, its capacity of sixty and what it says when
// full, the one way into it (adding in compact form), loading it from the
// settings store and saving it there, and its appearance (background colour
// and font size). The program builds one and hands it to the windows that
// work on it.
//
// The rows are held by the list control that shows them, the launchbar's: the
// user sees, selects and drags exactly those rows, also while that window is
// hidden. The list object is the one owner of what goes into them and of how
// they reach the store; the window keeps its control's selection and events.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bookmarks/saved_list.h"
#include "platform/forms/forms.h"

namespace bookmarks {

inline constexpr int Capacity = 60;
inline constexpr const char* CapacityMessage = "The maximum limit of sixty items has been reached!";
inline constexpr const char* TooLongMessage =
    "The text is longer than 1 MB, more than a row of the list holds; it was not added.";

// How the list looks: what is set changes, what is empty stays as it is.
struct Appearance {
    std::optional<platform::Colour> backColour;
    std::optional<platform::Single> fontSize;
};

class BookmarkList {
public:
    // The control that holds and shows the rows, from its window's creation on.
    void showIn(platform::ListBox& control) { rows_ = &control; }

    int count();
    // A row as held, in compact form; "" outside the rows.
    std::string row(int index);

    // Appends text in compact form, within the capacity, without a word (a text
    // from the command line: its caller is told on its terminal). Several texts at
    // once, as an import brings them, go through here one by one.
    Taken place(const std::string& text);
    // Tells the user what needs telling about a placed text (a full list).
    static void tell(Taken taken);
    // Both: a drop, a paste.
    Taken add(const std::string& text);
    // The rows as held, in order.
    std::vector<std::string> all();
    // Appends rows already in compact form and within the capacity (an import's plan),
    // as one step.
    void append(const std::vector<std::string>& entries);

    // Fails, changing nothing, when index names no row.
    platform::Status remove(int index);
    void clear();

    // Appends the stored entries, from slot "0" up to the first empty slot, as
    // they are: no compact form, no capacity. They are the base of the next merge.
    void load();

    using Saved = bookmarks::Saved;
    // Writes the merge (list_merge.h) of the base, the store as it is now and the
    // list, which then shows it: every slot, the rows, then empty strings past the last
    // row. Rows the merge holds past sixty (or past what the list held, up to every
    // slot) go to a bookmark file beside the store. Conflict copies whose rows were
    // folded in are removed once the store holds them.
    Saved save();
    // Tells the user what needs telling about a Save (rows left over).
    static void tell(const Saved& saved);

    // The store changed from outside: the list becomes the store's when it has no
    // unsaved change, else the merge of base, store and list (still unsaved); the
    // selection stays on its row where that row is still there. A store that is not
    // whole for the moment is left for its next change. Then conflict copies are folded.
    void follow();
    // Appends the rows of the sync tool's conflict copies beside the store that the
    // list does not have, telling the user once per copy what it took and from where.
    void foldConflictCopies();

    // The appearance the store holds, as start-up applies it: a missing colour is
    // white, a value that is no number is left out.
    Appearance storedAppearance();
    // A chosen colour or font size, given as it is stored (decimal digits): it is
    // applied at once through onAppearance when it is a number, and stored.
    void chooseBackColour(const std::string& stored);
    void chooseFontSize(const std::string& stored);
    // Applies an appearance to the rows' control (set by the window that shows them).
    std::function<void(const Appearance&)> onAppearance;

private:
    platform::ListBox& rows();
    // The stored entries, from slot "0" up to the first empty slot.
    std::vector<std::string> storedRows();
    // Shows rows in place of the list's, the selection kept on its row.
    void show(const std::vector<std::string>& shown);
    platform::ListBox* rows_ = nullptr;
    // The rows last read from or written to the store.
    std::vector<std::string> base_;
    // Conflict copies already told of, and those folded in and not yet saved.
    std::set<std::string> toldCopies_;
    std::set<std::string> foldedCopies_;
};

}  // namespace bookmarks
