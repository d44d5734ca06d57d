// The pieces the `horde` command line is built from (on CLI11): options whose wrong values are
// refused with a message that says what the option needs, and one way to parse and to report a
// wrong command line (status 2) or a call for help (status 0).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace horde::app::cli {

// Settings every command of the game shares: the help flag, an option given twice keeps its
// last value (as a shell alias followed by an override expects), and the help's layout.
void setUp(CLI::App& app);

// An option with one value, given to `read`, which refuses (below) what it cannot use; no value
// reaches it as an empty one.
CLI::Option* addValue(CLI::App& app, const std::string& name, const std::string& typeName,
                      const std::string& description, std::function<void(const std::string&)> read);

// An option with a whole number from `lo` to `hi` (shown as `typeName` in the help); anything
// else, or no value, is refused with "NAME needs a whole number from LO to HI (WHAT)". `set`
// receives the value.
CLI::Option* addWholeNumber(CLI::App& app, const std::string& name, const std::string& typeName,
                            const std::string& description, long long lo, long long hi,
                            const std::string& what, std::function<void(long long)> set);

// A seed: any whole number of 0 or more ("--seed needs a whole number of 0 or more").
CLI::Option* addSeed(CLI::App& app, const std::string& typeName, const std::string& description,
                     uint64_t& seed);

// A folder or file; an empty one, or none, is refused with "NAME needs WHAT" (say "a folder").
CLI::Option* addPath(CLI::App& app, const std::string& name, const std::string& typeName,
                     const std::string& description, const std::string& what,
                     std::filesystem::path& path);

// The message of a refusal found after the options were read (two options that do not go
// together): thrown from an option's or a command's callback, reported like a wrong value.
[[noreturn]] void refuse(const std::string& message);

// Parses `args` (the words after the program's name) into `app`. Nothing when the command line
// holds; else the exit status, once what it asks for is printed: 0 after the help of the command
// asked about (on `out`), 2 after the message for a wrong command line and a pointer to the
// command's help (on `err`, the message after `prefix()`, such as "horde", asked once the
// command line has been read as far as it goes).
std::optional<int> parse(CLI::App& app, const std::vector<std::string>& args,
                         const std::function<std::string()>& prefix, std::ostream& out,
                         std::ostream& err);

}  // namespace horde::app::cli
