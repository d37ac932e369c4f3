// The program's entry (being built).
int main() { return 0; }
