// The smallest C++ process: the yardstick for a command-line run's start.
#include <iostream>

int main() {
    std::cout << "hello\n";
    return 0;
}
