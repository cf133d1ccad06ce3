// Undefined behaviour that the sanitizer build must turn into a failed run: a test whose code has such a
// fault has to fail, not merely print a report that nobody reads.
#include <climits>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **) {
    volatile int big = INT_MAX;
    const int sum = big + argc; // overflows: argc is at least 1
    std::printf("went on after the overflow: %d\n", sum);
    return EXIT_SUCCESS;
}
