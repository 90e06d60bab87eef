// Stands in for the shell in a package: writes down the arguments it was started with.
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const char* temp = std::getenv("TEMP");
    std::ofstream out(std::string(temp ? temp : "/tmp") + "/eco.txt", std::ios::app);
    for (int i = 1; i < argc; ++i)
        out << argv[i] << '\n';
    out << "--\n";
    return 0;
}
