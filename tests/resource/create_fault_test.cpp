// A new resource file that cannot be written whole must not take the place
// of the file of that name: on a full disk the old file stays, and no empty
// or cut file is left under the name or beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "resource/resfile.hpp"
#include "tests/resource/resource_bytes.hpp"
#include "tests/support/program_runner.hpp"

namespace {

// Files of this process may grow to `bytes` only, as on a nearly full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }

  private:
    rlimit saved_{};
    sighandler_t previous_;
};

TEST(CreateResourceFile, AFailedWriteKeepsTheOldFile) {
    testsupport::TempDir dir;
    const std::string old = resbytes::file("old", {{"FONT", 0, resbytes::pattern(300, 'a')}});
    dir.write("OUT.RES", old);
    ::chmod(dir.file("OUT.RES").c_str(), 0640);
    bool created;
    {
        FileSizeLimit limit(40);  // the 75-byte header does not fit
        created = resource::createResourceFile(dir.file("OUT.RES"), "Extracted resource");
    }
    EXPECT_FALSE(created);
    EXPECT_EQ(dir.read("OUT.RES"), old);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"OUT.RES"});

    // Where nothing stood before, nothing is left.
    {
        FileSizeLimit limit(40);
        created = resource::createResourceFile(dir.file("NEW.RES"), "x");
    }
    EXPECT_FALSE(created);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"OUT.RES"});

    // Written whole, the new file replaces the old one and keeps its permissions.
    ASSERT_TRUE(resource::createResourceFile(dir.file("OUT.RES"), "Extracted resource"));
    EXPECT_EQ(dir.read("OUT.RES"), resbytes::header("Extracted resource", 0));
    struct stat st;
    ASSERT_EQ(::stat(dir.file("OUT.RES").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"OUT.RES"});
}

TEST(CreateResourceFile, WritesInPlaceWhereNoTemporaryFileCanBeMade) {
    testsupport::TempDir dir;
    // A name so long that no temporary name beside it is possible.
    const std::string name = std::string(250, 'R') + ".RES";
    const std::string old = resbytes::file("old", {{"FONT", 0, resbytes::pattern(300, 'a')}});
    dir.write(name, old);
    ::chmod(dir.file(name).c_str(), 0640);
    ASSERT_TRUE(resource::createResourceFile(dir.file(name), "Extracted resource"));
    // Truncated and written over, as DOS created over an existing file.
    EXPECT_EQ(dir.read(name), resbytes::header("Extracted resource", 0));
    struct stat st;
    ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.list(), std::vector<std::string>{name});

    // A read-only file is not written in place either.
    dir.write(name, old);
    ::chmod(dir.file(name).c_str(), 0444);
    EXPECT_FALSE(resource::createResourceFile(dir.file(name), "x"));
    EXPECT_EQ(dir.read(name), old);

    // Without a file of that name there is nothing to write in place.
    const std::string other = std::string(250, 'S') + ".RES";
    EXPECT_FALSE(resource::createResourceFile(dir.file(other), "x"));
    EXPECT_EQ(dir.list(), std::vector<std::string>{name});
}

}  // namespace
