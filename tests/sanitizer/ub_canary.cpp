// Overflows a signed integer on purpose. Built only in the sanitizer build, where the run
// must stop at the overflow with a report: if it ran on, undefined behaviour elsewhere in
// the suite could print a report and still let its test pass.
#include <climits>
#include <cstdio>

int main(int argc, char**) {
    volatile int step = 1;
    int value = INT_MAX - 1 + argc;  // INT_MAX when started without arguments
    int overflowed = value + step;
    std::printf("the run went on after the overflow: %d\n", overflowed);
    return 0;
}
