// The orbel-image-writer command line: builds an image spec from options, writes or checks an image.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// args without the program name. Exit codes: 0 done (or the checked image is valid), 1 the checked
// image is invalid, 2 bad usage or a file that cannot be read or written.
int RunImageWriter(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunImageWriterCommandLine(int argc, char** argv);

extern const char* const kImageWriterUsage;
