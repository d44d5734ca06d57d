// The command line's shared pieces on CLI11: typed options with the game's own messages, and the
// one place where a parse ends in help (status 0) or in a refusal (status 2).
#include "app/CliOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <ostream>
#include <system_error>
#include <type_traits>

#include "platform/text/FloatChars.h"

namespace horde::app::cli {

namespace {

template <class T>
bool wholeText(const std::string& s, T& v) {
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = fromChars(s.data(), s.data() + s.size(), v);
    else
        r = std::from_chars(s.data(), s.data() + s.size(), v);
    auto [p, ec] = r;
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// A number written without its leading zero ("-.5") reads as a value, as "-0.5" does; CLI11 would
// take it for an unknown short option.
std::string plainNumber(std::string word) {
    if (word.size() < 3 || word[0] != '-' || word[1] != '.') return word;
    double v = 0;
    auto [p, ec] = fromChars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || p != word.data() + word.size()) return word;
    return "-0" + word.substr(1);
}

// The command that was being read: the app, then each chosen subcommand in turn.
std::vector<const CLI::App*> chosen(const CLI::App& app) {
    std::vector<const CLI::App*> path{&app};
    for (;;) {
        auto subs = path.back()->get_subcommands();
        if (subs.empty()) return path;
        path.push_back(subs.front());
    }
}

std::string nameOf(const std::vector<const CLI::App*>& path) {
    std::string name;
    for (const CLI::App* a : path) name += (name.empty() ? "" : " ") + a->get_name();
    return name;
}

// The command whose help to point at for `message`: the innermost one that has the option the
// message begins with ("--seed needs ..." given after `demo` points at horde's own help), else
// the innermost command read.
std::vector<const CLI::App*> helpFor(std::vector<const CLI::App*> path,
                                     const std::string& message) {
    const std::string option = message.substr(0, message.find_first_of(" :"));
    if (option.size() < 2 || option[0] != '-') return path;
    for (size_t n = path.size(); n > 0; --n)
        if (path[n - 1]->get_option_no_throw(option)) {
            path.resize(n);
            return path;
        }
    return path;
}

// What is wrong, in the words the game uses for its own refusals.
std::string explain(const CLI::App& app, const CLI::ParseError& e) {
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        const std::vector<std::string> left = app.remaining(true);
        if (!left.empty()) {
            const std::string& w = left.front();
            if (w.size() > 1 && w[0] == '-') return "unknown option '" + w + "'";
            const auto path = chosen(app);
            if (path.size() == 1 &&
                !app.get_subcommands([](const CLI::App*) { return true; }).empty())
                return "unknown command '" + w + "'";
            return "unexpected argument '" + w + "'";
        }
    }
    return e.what();
}

}  // namespace

// The value is optional to CLI11 so that an option given last, or followed by another option,
// reaches `read` with an empty value and is refused with the option's own message rather than
// CLI11's.
CLI::Option* addValue(CLI::App& app, const std::string& name, const std::string& typeName,
                      const std::string& description,
                      std::function<void(const std::string&)> read) {
    CLI::Option* o = app.add_option_function<std::string>(name, std::move(read), description);
    o->type_name(typeName);
    o->expected(0, 1);
    return o;
}

void setUp(CLI::App& app) {
    app.set_help_flag("-h,--help", "show this text");
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.get_formatter()->column_width(22);
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
}

CLI::Option* addWholeNumber(CLI::App& app, const std::string& name, const std::string& typeName,
                            const std::string& description, long long lo, long long hi,
                            const std::string& what, std::function<void(long long)> set) {
    std::string needs = name + " needs a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi) + (what.empty() ? "" : " (" + what + ")");
    return addValue(app, name, typeName, description,
                    [needs, lo, hi, set = std::move(set)](const std::string& s) {
                        long long v = 0;
                        if (!wholeText(s, v) || v < lo || v > hi) refuse(needs);
                        set(v);
                    });
}

CLI::Option* addSeed(CLI::App& app, const std::string& typeName, const std::string& description,
                     uint64_t& seed) {
    return addValue(app, "--seed", typeName, description, [&seed](const std::string& s) {
        unsigned long long v = 0;
        if (!wholeText(s, v)) refuse("--seed needs a whole number of 0 or more");
        seed = v;
    });
}

CLI::Option* addPath(CLI::App& app, const std::string& name, const std::string& typeName,
                     const std::string& description, const std::string& what,
                     std::filesystem::path& path) {
    std::string needs = name + " needs " + what;
    return addValue(app, name, typeName, description, [needs, &path](const std::string& s) {
        if (s.empty()) refuse(needs);
        path = s;
    });
}

void refuse(const std::string& message) { throw CLI::ValidationError(message); }

std::optional<int> parse(CLI::App& app, const std::vector<std::string>& args,
                         const std::function<std::string()>& prefix, std::ostream& out,
                         std::ostream& err) {
    // CLI11 takes the words last first.
    std::vector<std::string> words;
    for (auto it = args.rbegin(); it != args.rend(); ++it) words.push_back(plainNumber(*it));
    try {
        app.parse(words);
        return std::nullopt;
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        const std::string message = explain(app, e);
        err << prefix() << ": " << message << "\nTry '" << nameOf(helpFor(chosen(app), message))
            << " --help'.\n";
        return 2;
    }
}

}  // namespace horde::app::cli
