#pragma once
// One install at a time for each user: every run of a setup program (silent, passive, wizard or
// uninstaller; started by the installer, by the shell's update or by hand) holds the install lock
// while it writes, as the installer holds it while its setup runs.

#include <chrono>
#include <optional>
#include <string_view>

#include "lib/result.hpp"
#include "platform/exclusive_lock.hpp"

namespace corvanil::paquete {

inline constexpr std::string_view aviso_en_curso = "Ya hay una instalación en curso.";

class Turno {
public:
    // `espera`: how long a silent run waits for another run to let the lock go (the update's setup
    // may start while an installer's is still at work).
    explicit Turno(std::chrono::milliseconds espera) : espera_(espera) {}

    // The lock, held from then to the end of the run: the one that the program which started this
    // run handed on (the installer's, which the programs the run starts never get), else taken
    // here. A silent run (`esperando`) waits while another run holds it; a run with windows tells
    // the user at once, who is there to try again. The error is the Spanish message to show,
    // `aviso_en_curso` when another run held the lock.
    lib::Status tomar(bool esperando);

private:
    std::chrono::milliseconds espera_;
    std::optional<platform::ExclusiveLock> candado_;
};

} // namespace corvanil::paquete
