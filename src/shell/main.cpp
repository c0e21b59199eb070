// Qv32: the menu shell of the installation disc.
#include "shell/Startup.h"

int main(int argc, char** argv) {
    return qv::RunQv32(argc, argv);
}
