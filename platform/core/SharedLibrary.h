// A shared library opened at run time by its soname, so that the command starts without the
// libraries only some features need (the window, the online extras): the dynamic loader then
// maps them when the feature is first used, and a missing one idles that feature alone.
#pragma once

#include <string>

namespace horde {

class SharedLibrary {
public:
    // Opens the library (or finds it already loaded). Empty, with `why` saying which library
    // and the loader's reason, when it cannot be loaded. A library stays loaded for the life of
    // the process: its functions may still be running on other threads at exit.
    static SharedLibrary open(const char* soname, std::string* why);

    explicit operator bool() const { return handle_ != nullptr; }

    // Puts the address of the named function into `slot`: false, with `why` naming the
    // function and the library, when the library lacks it (the slot is then left as it was).
    template <class F>
    bool resolve(const char* name, F*& slot, std::string* why) const {
        void* address = find(name, why);
        if (!address) return false;
        slot = reinterpret_cast<F*>(address);  // POSIX: a function's address fits a void*
        return true;
    }

private:
    void* find(const char* name, std::string* why) const;

    void* handle_ = nullptr;
    std::string soname_;
};

}  // namespace horde
