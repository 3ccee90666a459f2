#include "platform/parport.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/env_guard.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using platform::ParallelPort;
using platform::PortOpenResult;
using testsupport::TempDir;

void makeDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    }
    ::mkdir(path.c_str(), 0755);
}

// A stand-in for / with the port's address file, as the kernel lays it out.
void writeBaseAddress(const TempDir& root, unsigned index, const std::string& content) {
    std::string dir = "proc/sys/dev/parport/parport" + std::to_string(index);
    makeDirectories(root.file(dir));
    root.write(dir + "/base-addr", content);
}

TEST(PrinterPortAddress, FirstNumberOfTheKernelsFile) {
    testsupport::EnvGuard env;
    env.clear(platform::simulatedPortVariable);
    TempDir root;
    env.set(platform::parportRootVariable, root.path());

    struct Case {
        std::string content;
        std::uint16_t address;
    };
    const Case cases[] = {
        {"888\t1912\n", 0x378},
        {"956\n", 0x3BC},
        {"  632 1656\n", 0x278},
        {"4984\n", 0x1378},
        {"65536\n", 0},  // beyond 16 bits: the low 16 bits, as a BIOS word
        {"65912\n", 0x178},
        {"\n", 0},
        {"abc\n", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        writeBaseAddress(root, 1, c.content);
        EXPECT_EQ(platform::printerPortBaseAddress(1), c.address)
            << "content \"" << c.content << "\"";
    }
    // Each port has its own file; a port the kernel does not know has address 0.
    writeBaseAddress(root, 0, "956\n");
    EXPECT_EQ(platform::printerPortBaseAddress(0), 0x3BC);
    EXPECT_EQ(platform::printerPortBaseAddress(2), 0);
}

TEST(PrinterPortAddress, SimulatedPortReports0378ForEveryPort) {
    testsupport::EnvGuard env;
    TempDir dir;
    env.set(platform::parportRootVariable, dir.path());  // holds no address files
    env.set(platform::simulatedPortVariable, dir.file("port.bin"));
    for (unsigned index = 0; index < 4; ++index) {
        EXPECT_EQ(platform::printerPortBaseAddress(index), 0x0378);
    }
    env.set(platform::simulatedPortVariable, "");  // empty counts as not set
    EXPECT_EQ(platform::printerPortBaseAddress(0), 0);
}

TEST(ParallelPort, SimulatedPortAppendsEveryByte) {
    testsupport::EnvGuard env;
    TempDir dir;
    env.set(platform::simulatedPortVariable, dir.file("port.bin"));
    {
        ParallelPort port;
        ASSERT_EQ(port.open(3), PortOpenResult::Opened);
        EXPECT_TRUE(port.simulated());
        EXPECT_EQ(port.deviceName(), dir.file("port.bin"));
        for (std::uint8_t b : {0, 1, 3, 255}) port.writeData(b);
    }
    {
        ParallelPort port;  // a second run appends
        ASSERT_EQ(port.open(0), PortOpenResult::Opened);
        port.writeData(2);
    }
    EXPECT_EQ(dir.read("port.bin"), std::string("\x00\x01\x03\xff\x02", 5));
}

TEST(ParallelPort, SimulationFileThatCannotBeCreated) {
    testsupport::EnvGuard env;
    TempDir dir;
    env.set(platform::simulatedPortVariable, dir.file("missing/port.bin"));
    ParallelPort port;
    EXPECT_NE(port.open(0), PortOpenResult::Opened);
    EXPECT_FALSE(port.isOpen());
}

// A FIFO as the simulation file: without a reader the open reports no
// device at once instead of waiting for one; with a reader the bytes go to it.
TEST(ParallelPort, SimulationFifoNeverHoldsTheProgramUp) {
    testsupport::EnvGuard env;
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("port.fifo").c_str(), 0644), 0);
    env.set(platform::simulatedPortVariable, dir.file("port.fifo"));
    // In a child, so that an open that waits ends by the alarm, not by hanging the suite.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::alarm(10);
        ParallelPort port;
        ::_exit(port.open(0) == PortOpenResult::NoDevice && !port.isOpen() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the open waited for a reader";
    EXPECT_EQ(WEXITSTATUS(status), 0);

    int reader = ::open(dir.file("port.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    {
        ParallelPort port;
        ASSERT_EQ(port.open(0), PortOpenResult::Opened);
        port.writeData(0x55);
        port.writeData(0xaa);
    }
    char bytes[4] = {};
    EXPECT_EQ(::read(reader, bytes, sizeof bytes), 2);
    EXPECT_EQ(std::string(bytes, 2), "\x55\xaa");
    ::close(reader);
}

TEST(ParallelPort, MissingDevice) {
    testsupport::EnvGuard env;
    env.clear(platform::simulatedPortVariable);
    TempDir root;
    env.set(platform::parportRootVariable, root.path());
    ParallelPort port;
    EXPECT_EQ(port.open(1), PortOpenResult::NoDevice);
    EXPECT_EQ(port.deviceName(), root.path() + "/dev/parport1");
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(root.exists("dev"));  // nothing created
}

// A file that is no ppdev device cannot be claimed, and nothing is written to it.
TEST(ParallelPort, DeviceThatIsNoParallelPort) {
    testsupport::EnvGuard env;
    env.clear(platform::simulatedPortVariable);
    TempDir root;
    env.set(platform::parportRootVariable, root.path());
    ::mkdir(root.file("dev").c_str(), 0755);
    root.write("dev/parport0", "");
    ParallelPort port;
    EXPECT_EQ(port.open(0), PortOpenResult::Failed);
    EXPECT_FALSE(port.isOpen());
    port.writeData(1);
    EXPECT_EQ(root.read("dev/parport0"), "");
}

TEST(ParallelPort, DeviceWithoutPermission) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may open any file";
    testsupport::EnvGuard env;
    env.clear(platform::simulatedPortVariable);
    TempDir root;
    env.set(platform::parportRootVariable, root.path());
    ::mkdir(root.file("dev").c_str(), 0755);
    root.write("dev/parport0", "");
    ::chmod(root.file("dev/parport0").c_str(), 0);
    ParallelPort port;
    EXPECT_EQ(port.open(0), PortOpenResult::NoPermission);
}

}  // namespace
