// The text of Qt's INI format (QSettings::IniFormat): how key and section names and
// values are escaped in a line, and read back.
#pragma once

#include <string>
#include <string_view>

namespace platform::ini {

// Names compare without regard to ASCII case only; other bytes compare as they are.
std::string fold(std::string_view name);

bool isBlank(char c);  // a space or a tab
std::string_view trim(std::string_view s);

// Key and section names: '\' stands for '/', %XX for U+00XX, %UXXXX for a UTF-16 code unit.
std::string decodeName(std::string_view escaped);
void appendEscapedName(std::string& out, std::string_view name);
// The header line of a section; "" is the root group, "[General]".
std::string headerFor(std::string_view name);

// Reads a value as Qt does: leading blanks skipped, unquoted trailing blanks dropped, quoted
// parts, escapes. Unquoted commas make a Qt string list, returned as its parts joined by
// ", ". "@@x" reads as "@x" and "@Invalid()" as "".
std::string parseValue(std::string_view escaped);
// Writes a value the way Qt writes a QString: a leading '@' doubled, C-style escapes, UTF-8
// and other bytes >= 0x20 as they are, quotes when needed.
void appendEscapedValue(std::string& out, std::string_view value);

}  // namespace platform::ini
