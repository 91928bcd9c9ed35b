// Hands a document or address to the desktop to open, and reports a refusal
// as an error number and message.
#pragma once

#include <cstdint>
#include <string>

namespace launch {

// What a refused request leaves for the caller.
struct FailureRecord {
    std::int32_t number = 0;
    std::string source;
    std::string description;
};

// The error number and description for a shell failure code from 0 to 32.
FailureRecord failureFor(std::int32_t code);

// True when the desktop accepted the request. On refusal, fills failure (when
// given) and returns False; it never interrupts the caller.
bool shellOpen(const std::string& target, std::int32_t showCommand, const std::string& parameters,
               const std::string& directory, const std::string& verb,
               FailureRecord* failure = nullptr);

}  // namespace launch
