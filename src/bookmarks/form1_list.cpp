// The launchbar's bookmark list: load at start-up, drops, paste, save and
// the editing commands.
#include <string>

#include "bookmarks/Module2.h"
#include "bookmarks/bookmark_entry.h"
#include "launchbar/Form1.h"
#include "platform/services.h"

namespace {
constexpr const char* kApp = "Brevant";
constexpr const char* kSection = "Settings";
constexpr int kSlots = 61;  // keys "0" to "60"
constexpr const char* kNoTextMessage =
    "Brevant can only accept URLs in text form...but images are acceptable as URLs if they are "
    "links";
}  // namespace

void Form1::Procedure_Populate() {
    for (int i = 0; i < kSlots; ++i) {
        const std::string value = platform::GetSetting(kApp, kSection, std::to_string(i));
        if (value.empty()) return;
        ListBox2.AddItem(value);
    }
}

void Form1::ListBox2_OLEDragDrop(platform::DataObject& Data, std::int32_t&, std::int16_t,
                                 std::int16_t, platform::Single, platform::Single) {
    auto text = Data.GetData(platform::vbCFText);
    if (!text) {
        if (text.error().number == platform::err::DataFormatMismatch)
            platform::MsgBox(kNoTextMessage);
        return;
    }
    Module2::Procedure_AddURL(text.value());
}

void Form1::mnuAddClip_Click() {
    Module2::Procedure_AddURL(platform::Clipboard::GetText());
}

void Form1::mnuSaveAll_Click() {
    for (int i = 0; i < kSlots; ++i)
        platform::SaveSetting(kApp, kSection, std::to_string(i), ListBox2.List(i));
}

void Form1::mnuRemove_Click() {
    // With no row selected the removal fails, and nothing changes.
    (void)ListBox2.RemoveItem(ListBox2.ListIndex());
}

void Form1::mnuClearList_Click() {
    ListBox2.Clear();
}

void Form1::mnuWipeList_Click() {
    ListBox2.Clear();
    mnuSaveAll_Click();
}

void Form1::mnuCopy_Click() {
    CopyIndex = static_cast<std::int16_t>(ListBox2.ListIndex());
    CopyText = ListBox2.List(CopyIndex);
    if (CopyText.empty()) return;
    SelectedURL = bookmarks::expandEntry(CopyText);
    platform::Clipboard::Clear();
    platform::Clipboard::SetText(SelectedURL);
}
