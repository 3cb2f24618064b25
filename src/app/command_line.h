// The arguments the program answers: --help and --version. The widget itself takes no
// arguments, so anything else is an error rather than something silently ignored.
#pragma once

#include <optional>

namespace dw {

// Prints the help or the version to standard output when the arguments ask for it, or a
// one-line error naming the first argument it does not know to standard error, and gives
// the exit code (0, or 2 for a bad argument); nothing, and prints nothing, when the widget
// should start.
std::optional<int> HandleCommandLine(int argc, char** argv);

}  // namespace dw
