// Basic value types of the forms runtime: geometry in twips, colours as
// &H00BBGGRR numbers, and failures carried as values.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace platform {

using Single = float;         // geometry in twips, font sizes in points
using Colour = std::int32_t;  // &H00BBGGRR: low byte red, then green, then blue

// Error numbers the runtime reports.
namespace err {
inline constexpr std::int32_t InvalidProcedureCall = 5;
inline constexpr std::int32_t Overflow = 6;
inline constexpr std::int32_t TypeMismatch = 13;
inline constexpr std::int32_t InvalidPropertyValue = 380;
inline constexpr std::int32_t DataFormatMismatch = 461;
inline constexpr std::int32_t DeviceIOError = 57;
}  // namespace err

struct Error {
    std::int32_t number = 0;
    std::string description;
};

// Outcome of a step that may fail: ok, or an Error.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error e) : error_(std::move(e)), failed_(true) {}
    static Status fail(std::int32_t number, std::string description = {}) {
        return Status(Error{number, std::move(description)});
    }
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return error_; }

private:
    Error error_;
    bool failed_ = false;
};

// A value or an Error.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error e) : v_(std::move(e)) {}
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(v_); }
    T& value() { return std::get<0>(v_); }
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

}  // namespace platform
