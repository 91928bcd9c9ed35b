// GCC's C++ runtime ends a program whose exception nobody caught through a
// handler that first writes the exception's type, demangled, to standard
// error. brevant.exe is a window program with no standard error to read, and
// that handler brings the whole demangler (45 KB) into it. Defined here, in
// the executable itself, the runtime's own is never linked; the program ends
// as before, by abort().
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler();

void __verbose_terminate_handler() {
    std::abort();
}

}  // namespace __gnu_cxx
