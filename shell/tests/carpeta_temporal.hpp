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

// No local application-data folder at all for one test. The working folder is an empty one
// meanwhile, where a path made without the local folder would land.
class SinCarpetaLocal {
public:
    SinCarpetaLocal() : antes_(std::filesystem::current_path()) {
        for (const char* v : variables)
            if (const char* valor = getenv(v))
                guardadas_[v] = valor;
        for (const char* v : variables)
            unsetenv(v);
        char plantilla[] = "/tmp/corvanil-prueba-XXXXXX";
        vacia_ = mkdtemp(plantilla);
        std::filesystem::current_path(vacia_);
    }
    ~SinCarpetaLocal() {
        for (const auto& [v, valor] : guardadas_)
            setenv(v.c_str(), valor.c_str(), 1);
        std::filesystem::current_path(antes_);
        std::error_code ec;
        std::filesystem::remove_all(vacia_, ec);
    }
    // Nothing was made in the working folder.
    bool nada_creado() const { return std::filesystem::is_empty(vacia_); }

private:
    static constexpr const char* variables[] = {"LOCALAPPDATA", "XDG_DATA_HOME", "HOME"};
    std::map<std::string, std::string> guardadas_;
    std::filesystem::path antes_;
    std::filesystem::path vacia_;
};

inline std::string leer(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace corvanil::prueba
