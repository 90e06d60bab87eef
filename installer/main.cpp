/*
 * Entry point: hands everything to iniciar_instalador, which never returns.
 */
#include "installer/iniciar_instalador.hpp"

int main(int argc, char** argv) {
    instalador::iniciar_instalador(argc, argv);
}
