// The `horde` command.
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Paths.h"
#include "platform/navigation/Navigation.h"

int main(int argc, char** argv) {
    // Every command that plays a map keeps its navigation meshes here (none without a home). Set
    // here rather than in runCommandLine, so that tests running commands in their own process
    // never write to the user's cache.
    horde::Navigation::setCacheFolder(horde::app::defaultCacheDir());
    return horde::app::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cin,
                                      std::cout, std::cerr);
}
