// Prints the manual page's OPTIONS section as the commands' tables of options make it.
#include <iostream>

#include "app/commands/help.h"

int main() {
    ferrow::app::WriteManualOptions(std::cout);
    return std::cout ? 0 : 1;
}
