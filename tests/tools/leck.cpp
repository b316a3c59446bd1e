// Loses memory on purpose: the suite runs with leak detection, and this shows it does.
#include <cstdlib>

int main()
{
    volatile char *verloren = static_cast<char *>(std::malloc(64));
    verloren[0] = 1;
    verloren = nullptr;
    return verloren != nullptr;
}
