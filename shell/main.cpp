/*
 * The program entry point hands the arguments to iniciar, which never returns.
 */
#include "shell/iniciar.hpp"

int main(int argc, char** argv) {
    corvanil::iniciar(argc, argv);
}
