// VORNARJ, the menu program.
#include "menu/vornarj.h"

int main() { return menu::RunVornArj(); }
