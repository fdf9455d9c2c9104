// An empty program linked with the whole codec and nothing else: it builds
// only while no codec object calls into the platform or the modules' logic.
int main() { return 0; }
