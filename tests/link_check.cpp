// An empty program. The build links one per game folder, with every object of that folder's
// library and only the libraries it names (those below it), so that a call from a folder up to
// one above it fails the build here even when no test or game binary pulls that object in.
int main() { return 0; }
