// Where the C++ library reports a misuse (a string or vector grown past its
// largest size, an index out of range), GCC's runtime throws std::length_error,
// std::out_of_range and their kin. Those carry their message in a string of the
// library's older kind, and bring that whole string with them: about 30 KB of
// brevant.exe for errors that never happen. Defined here, in the executable
// itself, the runtime's own are never linked: the same failures throw an
// exception of this file's, a std::exception with the same words, which every
// handler of the program (catch (...) and catch (const std::exception&)) takes
// as before. Allocation failures throw what they always throw.
#include <exception>
#include <new>
#include <typeinfo>

namespace {

class LibraryFailure : public std::exception {
public:
    explicit LibraryFailure(const char* what) : what_(what) {}
    const char* what() const noexcept override { return what_; }

private:
    const char* what_;  // the library's words: text that lives as long as the program
};

[[noreturn]] void fail(const char* what) {
    throw LibraryFailure(what);
}

}  // namespace

namespace std {

[[noreturn]] void __throw_bad_exception();
[[noreturn]] void __throw_bad_alloc();
[[noreturn]] void __throw_bad_array_new_length();
[[noreturn]] void __throw_bad_cast();
[[noreturn]] void __throw_bad_typeid();
[[noreturn]] void __throw_logic_error(const char*);
[[noreturn]] void __throw_domain_error(const char*);
[[noreturn]] void __throw_invalid_argument(const char*);
[[noreturn]] void __throw_length_error(const char*);
[[noreturn]] void __throw_out_of_range(const char*);
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...);
[[noreturn]] void __throw_runtime_error(const char*);
[[noreturn]] void __throw_range_error(const char*);
[[noreturn]] void __throw_overflow_error(const char*);
[[noreturn]] void __throw_underflow_error(const char*);

void __throw_bad_exception() {
    throw bad_exception();
}
void __throw_bad_alloc() {
    throw bad_alloc();
}
void __throw_bad_array_new_length() {
    throw bad_array_new_length();
}
void __throw_bad_cast() {
    throw bad_cast();
}
void __throw_bad_typeid() {
    throw bad_typeid();
}
void __throw_logic_error(const char* what) {
    fail(what);
}
void __throw_domain_error(const char* what) {
    fail(what);
}
void __throw_invalid_argument(const char* what) {
    fail(what);
}
void __throw_length_error(const char* what) {
    fail(what);
}
void __throw_out_of_range(const char* what) {
    fail(what);
}
// The message's pattern itself ("%s: __pos (which is %zu) > this->size() (which is %zu)"):
// filling it in would bring a formatter.
void __throw_out_of_range_fmt(const char* what, ...) {
    fail(what);
}
void __throw_runtime_error(const char* what) {
    fail(what);
}
void __throw_range_error(const char* what) {
    fail(what);
}
void __throw_overflow_error(const char* what) {
    fail(what);
}
void __throw_underflow_error(const char* what) {
    fail(what);
}

}  // namespace std
