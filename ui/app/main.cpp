#include "app/StartUp.h"

int main(int argc, char** argv) {
    return velmora::RunProgram(argc, argv);
}
