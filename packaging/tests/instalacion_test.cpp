/*
 * Tests that a stopped install reports both why it stopped and what it could not put back. Hogar
 * points HOME, LOCALAPPDATA and the XDG folders at a scratch folder, so the run writes only there.
 * Pasos hooks the progress steps, so the test can change the file system in the middle of a run.
 */
#include "packaging/instalacion.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "corvanil/producto.hpp"
#include "platform/files.hpp"
#include "platform/tests/scratch_folder.hpp"

namespace corvanil::paquete {
namespace {

namespace fs = std::filesystem;

struct Hogar : platform::test_support::ScratchFolder {
    // setenv with overwrite 1 replaces any value the test process inherited, and the four folders
    // are made so that each variable names a folder that exists.
    Hogar() : ScratchFolder("instalacion-test") {
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::setenv("LOCALAPPDATA", (root / "local").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        for (const char* carpeta : {"home", "local", "config", "data"})
            fs::create_directory(root / carpeta);
    }
};

// Runs the steps, doing `al_paso` as each one starts.
class Pasos : public Avance {
public:
    explicit Pasos(std::function<void(std::string_view)> al_paso) : al_paso_(std::move(al_paso)) {}
    void paso(std::string_view texto) override { al_paso_(texto); }

private:
    std::function<void(std::string_view)> al_paso_;
};

TEST(InstalarPaquete, WhatCannotBePutBackIsToldWithWhyTheRunStopped) {
    Hogar h;
    const fs::path lista = h.root / "config" / "mimeapps.list";
    const fs::path registro =
        h.root / "config" / producto::nombre / (std::string(producto::nombre) + ".conf");
    ASSERT_TRUE(platform::replace_file(lista, "[Default Applications]\n", 0644));
    // Once the program and its URL handler are in place, something takes the places of the
    // user's list and of the install's record.
    Pasos pasos([&](std::string_view paso) {
        // Only at the record step is the user's list replaced by a folder and a folder put where
        // the install's record goes. Writing the record then fails, and restoring the list fails
        // too.
        if (paso != "Guardando los datos de la instalación")
            return;
        fs::remove(lista);
        fs::create_directories(lista / "ajeno");
        fs::create_directories(registro / "ajeno");
    });
    const fs::path carpeta = h.root / "local" / producto::nombre;
    auto hecha = instalar(Contenido{"programa", "desinstalador", {}}, Opciones{},
                          Eleccion{carpeta, std::string(producto::nombre), true}, pasos);
    ASSERT_FALSE(hecha);
    // The message gives the failure first, then the one thing that could not be restored.
    EXPECT_EQ(hecha.error().message,
              "No se pudieron guardar los datos de la instalación: " + registro.string() +
                  ": not a regular file. Tampoco se pudo dejar como estaba: " + lista.string() +
                  ": Is a directory (os error 21)");
    // The rest was still taken back.
    EXPECT_FALSE(fs::exists(carpeta));
    // Even though one restore failed, the install folder is gone and the data folder is left
    // empty.
    EXPECT_TRUE(fs::is_empty(h.root / "data"));
}

} // namespace
} // namespace corvanil::paquete
