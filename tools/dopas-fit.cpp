// Command-line front end of the fit (being built).
int main() { return 1; }
