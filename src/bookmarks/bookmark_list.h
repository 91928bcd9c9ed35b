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
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/startup/desktop.h"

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
    platform::Taken place(const std::string& text);
    // Tells the user what needs telling about a placed text (a full list).
    static void tell(platform::Taken taken);
    // Both: a drop, a paste.
    platform::Taken add(const std::string& text);
    // The rows as held, in order.
    std::vector<std::string> all();
    // Appends rows already in compact form and within the capacity (an import's plan),
    // as one step.
    void append(const std::vector<std::string>& entries);

    // Fails, changing nothing, when index names no row.
    platform::Status remove(int index);
    void clear();

    // Appends the stored entries, from slot "0" up to the first empty slot, as
    // they are: no compact form, no capacity.
    void load();
    // Writes every slot: the rows, then empty strings past the last row.
    void save();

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
    platform::ListBox* rows_ = nullptr;
};

}  // namespace bookmarks
