// Stands in for a setup package in the update test: it writes down how it was run.
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    const char* temp = std::getenv("TEMP");
    std::ofstream out(std::string(temp ? temp : "/tmp") + "/setup-falso.txt", std::ios::app);
    for (int i = 1; i < argc; ++i)
        out << argv[i] << (i + 1 < argc ? " " : "\n");
    return 0;
}
