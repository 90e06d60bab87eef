#pragma once
// A temporary LOCALAPPDATA for one test, removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace corvanil::prueba {

class CarpetaLocal {
public:
    CarpetaLocal() {
        char plantilla[] = "/tmp/corvanil-prueba-XXXXXX";
        raiz_ = mkdtemp(plantilla);
        setenv("LOCALAPPDATA", raiz_.c_str(), 1);
    }
    ~CarpetaLocal() {
        unsetenv("LOCALAPPDATA");
        std::error_code ec;
        std::filesystem::remove_all(raiz_, ec);
    }
    const std::filesystem::path& raiz() const { return raiz_; }
    std::filesystem::path datos() const { return raiz_ / "com.corvanil.app"; }

private:
    std::filesystem::path raiz_;
};

// No local application-data folder at all for one test.
class SinCarpetaLocal {
public:
    SinCarpetaLocal() {
        for (const char* v : variables)
            if (const char* valor = getenv(v))
                guardadas_[v] = valor;
        for (const char* v : variables)
            unsetenv(v);
    }
    ~SinCarpetaLocal() {
        for (const auto& [v, valor] : guardadas_)
            setenv(v.c_str(), valor.c_str(), 1);
    }

private:
    static constexpr const char* variables[] = {"LOCALAPPDATA", "XDG_DATA_HOME", "HOME"};
    std::map<std::string, std::string> guardadas_;
};

inline std::string leer(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace corvanil::prueba
