/* A shared library without the functions the game looks for: stands in for SDL2 or libcurl
   in the tests of a library that is there but not usable. */
int horde_empty_library(void) { return 0; }
