// The `horde` command.
int main() { return 0; }
