// Loses one block on purpose, in a function of its own that a LeakSanitizer
// suppression can name, and prints the time it is given: a sanitized program
// under the fake clock whose leak check at the end has a suppression to match.
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void* volatile kept = nullptr;

[[gnu::noinline]] void loseOneBlock() {
    kept = std::malloc(240);
    kept = nullptr;
}

}  // namespace

int main() {
    loseOneBlock();
    std::printf("%lld\n", static_cast<long long>(std::time(nullptr)));
    return 0;
}
