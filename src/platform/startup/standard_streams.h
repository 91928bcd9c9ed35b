// The standard streams of a start. Descriptors 0, 1 and 2 that the caller left
// closed (`brevant --export - >&-`) are opened on the null device before anything
// else opens a file, so that no file or connection the program opens takes their
// number: a line meant for standard output would go into it. Which were closed is
// kept: writing to a standard output that was closed fails, as it would have.
// On Windows the streams are handles, which nothing takes the place of: nothing to do.
#pragma once

namespace platform::standard_streams {

// The first thing a start does.
void secure();

// Whether the stream (0: input, 1: output, 2: error) was closed when the start began.
bool wasClosed(int stream);

}  // namespace platform::standard_streams
