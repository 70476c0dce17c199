// トルメア: the ledger is k_cash.dat in the folder given on the command line, or in the folder
// the program is started from.
#include "app/program.h"

int main(int argc, char* argv[]) {
    return torumea::start_program(argc, argv);
}
