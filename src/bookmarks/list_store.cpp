#include "bookmarks/list_store.h"

#include <string>

#include "bookmarks/store_layout.h"
#include "platform/forms/services.h"

namespace bookmarks {

void loadList(platform::ListBox& list) {
    for (int i = 0; i < store_layout::Slots; ++i) {
        const std::string value = platform::GetSetting(store_layout::Application,
                                                       store_layout::Section, std::to_string(i));
        if (value.empty()) return;
        list.AddItem(value);
    }
}

void saveList(platform::ListBox& list) {
    for (int i = 0; i < store_layout::Slots; ++i)
        platform::SaveSetting(store_layout::Application, store_layout::Section, std::to_string(i),
                              list.List(i));
}

}  // namespace bookmarks
