// The bookmark files of tests/bookmarks/fixtures/, compiled into the test program
// (fixtures/embed.cmake).
#pragma once

#include <string_view>

namespace bookmark_fixtures {

// The bytes of fixtures/NAME; throws std::out_of_range for a name it does not hold.
std::string_view fixture(std::string_view name);

}  // namespace bookmark_fixtures
