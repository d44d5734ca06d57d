// The `horde` command: its command line (subcommands, options, generated help) and what each
// command runs.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace horde::app {

// Runs the command that `args` (the words after the program's name) asks for and returns the
// process's exit status: the command's own, 0 after a help text, 2 for a wrong command line
// (said on `err` with a pointer to the command's --help). `in` answers prefs reset's question.
int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace horde::app
