// Writes three bytes to OUT.BIN through an owned handle, then lets it go:
//   explicit   closes it twice with close() and prints both results
//   scope      leaves the closing to the end of the owner's scope
// Run under the write-fault shim, which can make the close of a file written
// through fail as a deferred write error does, and counts the closes.
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/binfile.hpp"

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    platform::OwnedFile file(platform::fileCreate("OUT.BIN"));
    if (!file || platform::fileWrite(file.get(), "abc", 3) != 3)
        return 3;
    if (std::strcmp(argv[1], "scope") == 0) {
        { platform::OwnedFile owner = std::move(file); }
        std::printf("left the scope\n");
        return 0;
    }
    int first = file.close();
    int second = file.close();
    std::printf("%d %d\n", first, second);
    return 0;
}
