// A stand-in for a running program of the suite in the tests that end one by
// name: it only sleeps, and ends on SIGTERM (default handling) or after a
// minute, so one left behind by a broken test does not linger.
#include <unistd.h>

int main() {
    constexpr unsigned kSeconds = 60;
    ::sleep(kSeconds);
    return 0;
}
